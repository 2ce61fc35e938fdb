#pragma once

#include "SessionScreens.h"

#include <functional>

// The terminals a test's sessions get: what `make` returns (none without it); `prepare` answers
// whether a terminal had to be made ahead (none: never).
class ScreenStandIns : public SessionScreens {
public:
    SessionTerminal* take() override { return make ? make() : nullptr; }
    bool fill() override { return prepare && prepare(); }

    std::function<SessionTerminal*()> make;
    std::function<bool()> prepare;
};
