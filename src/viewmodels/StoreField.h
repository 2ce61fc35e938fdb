#pragma once

// How a field of the store or of one of its state objects takes a value, announcing it through the
// owner's change signal.
namespace StoreField {

// Stores the value; announces it only when it differs from the old one.
template <typename Owner, typename T>
void assignIfChanged(Owner& owner, T& field, const T& value, void (Owner::*changed)())
{
    const bool differs = !(field == value);
    field = value;
    if (differs)
        emit(owner.*changed)();
}

// Stores the value and announces it, equal or not: for values that have no equality.
template <typename Owner, typename T>
void assignAndNotify(Owner& owner, T& field, const T& value, void (Owner::*changed)())
{
    field = value;
    emit(owner.*changed)();
}

}  // namespace StoreField
