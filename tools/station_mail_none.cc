// The station's mail in a build without libcurl: there is none.
#include "tools/station_mail.h"

namespace vx {

bool MailBuilt() {
  return false;
}

Status SendMail(const MailSettings&, const std::string&, const std::string&, const std::string&,
                const std::string&) {
  return Status::Failure("built without mail support");
}

std::string EncodedHeader(const std::string& text) {
  return text;
}

}  // namespace vx
