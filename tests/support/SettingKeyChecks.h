#pragma once

#include "QtPrinters.h"
#include "Settings.h"

#include <gtest/gtest.h>

// Users' settings files hold these names; a key read with another name or default loses their choice.
template <typename T>
void expectStoredAs(const SettingKey<T>& key, const char* name, const T& defaultValue)
{
    EXPECT_STREQ(key.name, name);
    EXPECT_EQ(key.defaultValue, defaultValue) << name;
}
