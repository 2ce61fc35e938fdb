#pragma once

#include "SessionControlRequest.h"
#include "SessionControlResponse.h"

#include <ostream>

// Failed comparisons of control messages print their JSON form.
inline void PrintTo(const SessionControlRequest& request, std::ostream* out)
{
    *out << request.toJson().value_or("<request with invalid UTF-8>");
}

inline void PrintTo(const SessionControlResponse& response, std::ostream* out)
{
    *out << response.toJson().value_or("<response with invalid UTF-8>");
}
