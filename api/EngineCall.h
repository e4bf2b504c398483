// The one way the library's members talk to the engine: send a request through a raw text
// wrapper, copy the reply and give the engine's buffer back at once, so no reply outlives the
// member that asked for it. Internal to the library; no engine header is included.
#pragma once

#include <string>

namespace vantorel::api {

// Sends request through wrapper (one of the VT_ wrappers), copies the reply and releases it
// with VT_free before returning. A null reply gives "ERROR no reply from engine".
std::string callEngine(char* (*wrapper)(const char*), const std::string& request);

// Copies a reply of any wrapper and releases it with VT_free; a null reply gives
// "ERROR no reply from engine" (and nothing is released).
std::string takeReply(char* reply);

// An engine reply is a failure when it contains "ERROR" anywhere (case-sensitive).
bool isErrorReply(const std::string& reply);

}  // namespace vantorel::api
