#pragma once

#include <QString>

// How the sidebar's forms read what was typed into their fields.
namespace FormText {

// Names lose the spaces and tabs around them, and nothing else: a line break stays part of the name.
QString withoutSurroundingSpacesAndTabs(const QString& text);

}  // namespace FormText
