#pragma once

#include <string>

// A failure met while a control request is handled; its message becomes the response's `error`.
struct SessionControlError {
    std::string message;

    const std::string& description() const { return message; }
};
