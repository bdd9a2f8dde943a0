// The station's mail through libcurl; see station_mail.h.
#include "tools/station_mail.h"

#include <curl/curl.h>

#include <ctime>
#include <memory>

namespace vx {
namespace {

constexpr char Base64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and writes them as four digits. A lone last byte gives two digits
// and "==": "M" is 0x4D0000, digits 19 and 16, so "TQ==".
std::string Base64(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t n = static_cast<uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= static_cast<uint8_t>(bytes[i + 2]);
    out += Base64Digits[n >> 18 & 63];
    out += Base64Digits[n >> 12 & 63];
    out += i + 1 < bytes.size() ? Base64Digits[n >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? Base64Digits[n & 63] : '=';
  }
  return out;
}

// The day and month names come from LC_TIME; a mail's date needs the English ones, which the C
// locale gives.
std::string MailDate() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S %z", &t);
  return text;
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
  void operator()(curl_mime* m) const { curl_mime_free(m); }
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// libcurl's global set-up, once for the process's life.
bool CurlReady() {
  // A function's static is set up once even when threads race, and a failure is remembered, not
  // tried again.
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

}  // namespace

bool MailBuilt() {
  return true;
}

std::string EncodedHeader(const std::string& text) {
  bool plain = true;
  // A line break counts as not plain, so a subject holding one is encoded and cannot begin a
  // header of its own.
  for (char c : text)
    plain &= static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
  if (plain) return text;
  // Words of at most 45 bytes of text each, never splitting a UTF-8
  // sequence, so that each encoded word stays under 75 characters.
  std::string out;
  // 45 bytes make 60 digits; with the 12 characters of "=?UTF-8?B?" and "?=" a word has 72.
  for (size_t at = 0; at < text.size();) {
    size_t end = std::min(text.size(), at + 45);
    while (end < text.size() && end > at && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
      --end;
    // A break followed by a blank continues the header. Readers drop the blank between two encoded
    // words, so the text joins up again.
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + Base64(text.substr(at, end - at)) + "?=";
    at = end;
  }
  return out;
}

// Blocks until the transfer ends, at most about 60 seconds by the timeout set below.
Status SendMail(const MailSettings& s, const std::string& subject, const std::string& body,
                const std::string& attachment, const std::string& attachmentName) {
  if (!CurlReady()) return Status::Failure("libcurl cannot be set up");
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return Status::Failure("libcurl cannot be set up");
  CURL* c = curl.get();
  char error[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_URL, s.Server.c_str());
  // Any other scheme in Server, such as http or file, makes the transfer fail.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  // Keeps libcurl from using signals for its timeouts, which would disturb a program with threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 60L);
  // libcurl copies string options, so the temporary may go at once.
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, ("<" + s.From + ">").c_str());
  if (!s.CaFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, s.CaFile.c_str());
  if (!s.Netrc.empty()) {
    // The login must come from the netrc file; one written into the URL is ignored.
    curl_easy_setopt(c, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_REQUIRED));
    curl_easy_setopt(c, CURLOPT_NETRC_FILE, s.Netrc.c_str());
    // A login never goes over the line in the clear.
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  } else {
    // Without a login, encryption is used if the server offers it, and the mail goes in the clear
    // if not.
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  }

  std::unique_ptr<curl_slist, CurlDeleter> rcpt, headers;
  std::string to;
  for (const std::string& address : s.To) {
    // The list is released first because append returns the same head; reset would otherwise free
    // the list just extended.
    rcpt.reset(curl_slist_append(rcpt.release(), ("<" + address + ">").c_str()));
    to += (to.empty() ? "" : ", ") + address;
  }
  // libcurl keeps only the pointer to this list and to the headers, so both must live until the
  // transfer is over.
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
  for (const std::string& h : {"Date: " + MailDate(), "From: " + s.From, "To: " + to,
                               "Subject: " + EncodedHeader(subject)})
    headers.reset(curl_slist_append(headers.release(), h.c_str()));
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

  std::unique_ptr<curl_mime, CurlDeleter> mime(curl_mime_init(c));
  curl_mimepart* text = curl_mime_addpart(mime.get());
  curl_mime_data(text, body.c_str(), CURL_ZERO_TERMINATED);
  curl_mime_type(text, "text/plain; charset=UTF-8");
  curl_mime_encoder(text, "quoted-printable");
  if (!attachment.empty()) {
    curl_mimepart* file = curl_mime_addpart(mime.get());
    // This also sets the part's name to the last part of the path, so curl_mime_filename has to
    // come after it.
    curl_mime_filedata(file, attachment.c_str());
    curl_mime_filename(file, attachmentName.c_str());
    curl_mime_type(file, "application/pdf");
    curl_mime_encoder(file, "base64");
  }
  curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
  CURLcode code = curl_easy_perform(c);
  if (code == CURLE_OK) return Status::Done();
  // The error buffer stays empty when libcurl has no details; the code's general text then serves.
  return Status::Failure(*error ? error : curl_easy_strerror(code));
}

}  // namespace vx
