#pragma once

#include <string>
#include <string_view>

#include "platform/HttpClient.h"

namespace orvik {

// What the download helper (`orvik-fetch`) writes to its standard output, and the launcher
// reads back: one line saying how the request ended, then the body's bytes as received.
//   "status 200\n" BODY     an HTTP response
//   "status none\n" BODY    a response that is not HTTP
//   "failed MESSAGE\n"      no response (line breaks in MESSAGE become spaces)
// The helper runs the network stack, and its TLS libraries, in a process of its own: the
// launcher, alive all session, never loads them.
std::string encodeFetchOutput(const HttpResult& result);

// The result `output` describes. Output that is none of the above (a helper that crashed or
// was killed midway) reads as a transport failure naming `helper`.
HttpResult decodeFetchOutput(std::string_view output, std::string_view helper);

}  // namespace orvik
