// LoginAnswer: how the account screens read a sign-in or registration answer. An answer must say
// its "result": an object without one is no answer, and never a success.
#pragma once

#include "core/network/ResponseEnvelope.h"

namespace vorlo::LoginAnswer {

inline bool isAnswer(const Json& result) { return result.is_object() && result.contains("result"); }
inline bool succeeded(const Json& result) { return isAnswer(result) && ResponseEnvelope(result).isSuccess(); }

}
