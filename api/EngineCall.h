// The one way the library's members talk to the engine: send a request through a raw text
// wrapper, copy the reply and give the engine's buffer back at once, so no reply outlives the
// member that asked for it. Internal to the library; no engine header is included.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace vantorel::api {

// Sends request through wrapper (one of the VT_ wrappers), copies the reply and releases it
// with VT_free before returning. A null reply gives "ERROR no reply from engine".
std::string callEngine(char* (*wrapper)(const char*), const std::string& request);

// Gives a reply back to the engine with VT_free.
void releaseReply(char* reply) noexcept;

// Copies a reply of any wrapper and releases it with VT_free; a null reply gives
// "ERROR no reply from engine" (and nothing is released).
std::string takeReply(char* reply);

// Sends request through wrapper and hands the engine's reply to read as a view, releasing it
// with VT_free once read has returned (or thrown): for a reply that is read at once, which
// needs no copy. A null reply is handed over as "ERROR no reply from engine".
template <typename Read>
decltype(auto) readEngineReply(char* (*wrapper)(const char*), const char* request, Read read) {
  char* reply = wrapper(request);
  if (!reply) return read(std::string_view("ERROR no reply from engine"));
  struct Release {
    char* reply;
    ~Release() { releaseReply(reply); }
  } release{reply};
  return read(std::string_view(reply));
}
template <typename Read>
decltype(auto) readEngineReply(char* (*wrapper)(const char*), const std::string& request, Read read) {
  return readEngineReply(wrapper, request.c_str(), std::move(read));
}

// An engine reply is a failure when it contains "ERROR" anywhere (case-sensitive).
bool isErrorReply(std::string_view reply);

}  // namespace vantorel::api
