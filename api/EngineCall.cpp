// Copies and releases engine replies for the library's members.
#include "EngineCall.h"

#include "vantorel.h"

namespace vantorel::api {

std::string takeReply(char* reply) {
  if (!reply) return "ERROR no reply from engine";
  std::string text;
  // Allocating the copy can throw, so the buffer is released on that path too before the exception
  // travels on.
  try {
    text = reply;
  } catch (...) {
    VT_free(reply);
    throw;
  }
  VT_free(reply);
  return text;
}

std::string callEngine(char* (*wrapper)(const char*), const std::string& request) {
  return takeReply(wrapper(request.c_str()));
}

// Runs from the destructor in readEngineReply, possibly while an exception unwinds, hence
// noexcept.
void releaseReply(char* reply) noexcept {
  VT_free(reply);
}

bool isErrorReply(std::string_view reply) {
  return reply.find("ERROR") != std::string_view::npos;
}

}  // namespace vantorel::api
