#pragma once

#include "PermissionMode.h"

#include <QList>
#include <QString>

// How the pickers and rows name a permission mode: the same English words in every interface language.
class PermissionModeLabel {
public:
    // The modes in the order the pickers offer them.
    static const QList<PermissionMode>& all();
    static QString text(PermissionMode mode);
};
