// Mail from the station through an SMTP server (smtp:// or smtps://, with
// STARTTLS required when a password is sent over smtp://): one text part
// and the PDF report attached. Built with libcurl; a build without it has
// no mail and says so.
#pragma once

#include <string>
#include <vector>

#include "platform/status.h"

namespace vx {

struct MailSettings {
  std::vector<std::string> To;
  std::string Server;  // smtp://host:port or smtps://host:port
  std::string From;
  std::string Netrc;   // a netrc file with the server's login, or empty
  std::string CaFile;  // the certificates the server's is checked against; empty: the system's
};

bool MailBuilt();

// Done when the server took the mail, else a failure with the server's or
// the connection's reason. A mail without an attachment when the path is
// empty.
Status SendMail(const MailSettings& settings, const std::string& subject, const std::string& body,
                const std::string& attachment, const std::string& attachmentName);

// A header's text as RFC 2047 words when it is not plain ASCII.
std::string EncodedHeader(const std::string& text);

}  // namespace vx
