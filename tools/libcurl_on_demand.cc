// The libcurl functions the station's mail calls, as stand-ins that open
// libcurl at the first call (see platform/library_on_demand.h): only a
// station that sends mail loads it. Without the library curl_global_init
// fails, and the mail says libcurl cannot be set up.
#include <curl/curl.h>

#include <cstdarg>

#include "platform/library_on_demand.h"

namespace vx {
namespace {

const LibraryOnDemand& Libcurl() {
  static const LibraryOnDemand library(VX_LIBCURL_SONAME);
  return library;
}

}  // namespace
}  // namespace vx

// Each stand-in finds its function once; a missing one gives libcurl's
// answer to a missing object. The names are parenthesised where curl.h
// makes them macros (its type checks of curl_easy_setopt).
#define VX_LIBCURL_CALL(name, fallback, ...) \
  VX_CALL_ON_DEMAND(vx::Libcurl(), name, fallback, __VA_ARGS__)

// Hidden, so that they serve this program's own calls only: a library
// that brings the real one along (libxlsxwriter brings libcrypto into the
// documents program) goes on calling its own.
#pragma GCC visibility push(hidden)
extern "C" {

CURLcode curl_global_init(long flags) {
  VX_LIBCURL_CALL(curl_global_init, CURLE_FAILED_INIT, flags);
}

CURL* curl_easy_init(void) {
  VX_LIBCURL_CALL(curl_easy_init, nullptr);
}

// The one argument after the option has the type its number says, as
// libcurl itself reads it. The option is an enum, which clang takes as a
// type that promotion may change; this one is int-sized, so it does not.
static_assert(sizeof(CURLoption) == sizeof(int));
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif
CURLcode(curl_easy_setopt)(CURL* curl, CURLoption option, ...) {
  static const auto function = vx::Libcurl().Find<decltype(curl_easy_setopt)>("curl_easy_setopt");
  if (!function) return CURLE_FAILED_INIT;
  va_list arguments;
  va_start(arguments, option);
  CURLcode code;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    code = function(curl, option, va_arg(arguments, long));
  } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
    code = function(curl, option, va_arg(arguments, void*));
  } else if (option < CURLOPTTYPE_OFF_T) {
    using AnyFunction = void (*)();
    code = function(curl, option, va_arg(arguments, AnyFunction));
  } else if (option < CURLOPTTYPE_BLOB) {
    code = function(curl, option, va_arg(arguments, curl_off_t));
  } else {
    code = function(curl, option, va_arg(arguments, void*));
  }
  va_end(arguments);
  return code;
}
#ifdef __clang__
#pragma clang diagnostic pop
#endif

CURLcode curl_easy_perform(CURL* curl) {
  VX_LIBCURL_CALL(curl_easy_perform, CURLE_FAILED_INIT, curl);
}

void curl_easy_cleanup(CURL* curl) {
  VX_LIBCURL_CALL(curl_easy_cleanup, , curl);
}

const char* curl_easy_strerror(CURLcode code) {
  VX_LIBCURL_CALL(curl_easy_strerror, "libcurl cannot be set up", code);
}

curl_slist* curl_slist_append(curl_slist* list, const char* data) {
  VX_LIBCURL_CALL(curl_slist_append, nullptr, list, data);
}

void curl_slist_free_all(curl_slist* list) {
  VX_LIBCURL_CALL(curl_slist_free_all, , list);
}

curl_mime* curl_mime_init(CURL* easy) {
  VX_LIBCURL_CALL(curl_mime_init, nullptr, easy);
}

void curl_mime_free(curl_mime* mime) {
  VX_LIBCURL_CALL(curl_mime_free, , mime);
}

curl_mimepart* curl_mime_addpart(curl_mime* mime) {
  VX_LIBCURL_CALL(curl_mime_addpart, nullptr, mime);
}

CURLcode curl_mime_data(curl_mimepart* part, const char* data, size_t datasize) {
  VX_LIBCURL_CALL(curl_mime_data, CURLE_FAILED_INIT, part, data, datasize);
}

CURLcode curl_mime_filedata(curl_mimepart* part, const char* filename) {
  VX_LIBCURL_CALL(curl_mime_filedata, CURLE_FAILED_INIT, part, filename);
}

CURLcode curl_mime_filename(curl_mimepart* part, const char* filename) {
  VX_LIBCURL_CALL(curl_mime_filename, CURLE_FAILED_INIT, part, filename);
}

CURLcode curl_mime_type(curl_mimepart* part, const char* mimetype) {
  VX_LIBCURL_CALL(curl_mime_type, CURLE_FAILED_INIT, part, mimetype);
}

CURLcode curl_mime_encoder(curl_mimepart* part, const char* encoding) {
  VX_LIBCURL_CALL(curl_mime_encoder, CURLE_FAILED_INIT, part, encoding);
}

}  // extern "C"
#pragma GCC visibility pop
