#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>

// Failed comparisons of Qt texts print the texts rather than their bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[';
    for (int index = 0; index < list.size(); ++index) {
        if (index > 0)
            *out << ", ";
        PrintTo(list[index], out);
    }
    *out << ']';
}
QT_END_NAMESPACE
