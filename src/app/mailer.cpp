/*
 * Turns the device's facts into a ready mailto URL. DeviceInfoOf gathers the facts,
 * ComposeInquiryMail lays them out as subject and body, and the encoders escape each part before
 * joining, so only the separators written here divide the URL into fields.
 */
#include "app/mailer.h"

#include "app/title_sc.h"
#include "platform/services.h"

namespace orv {

DeviceInfo DeviceInfoOf(const Services& services) {
  return {services.deviceModel(), services.operatingSystem(), services.appVersion(),
          SystemLanguageName(services.systemLanguage()), services.deviceUniqueIdentifier()};
}

std::string EscapeDataString(std::string_view utf8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(utf8.size() * 3);
  for (char ch : utf8) {
    // Where char is signed, a UTF-8 byte such as 0xE3 would be negative and index outside kHex.
    // Unsigned, it splits into 14 and 3 and gives %E3.
    auto c = static_cast<unsigned char>(ch);
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::string EncodeMailAddress(const std::string& address) {
  // Splitting at the last "@" leaves earlier ones to be escaped: a@b@c becomes a%40b@c.
  size_t at = address.rfind('@');
  if (at == std::string::npos) return EscapeDataString(address);
  return EscapeDataString(std::string_view(address).substr(0, at)) + "@" +
         EscapeDataString(std::string_view(address).substr(at + 1));
}

InquiryMail ComposeInquiryMail(const std::string& address, const DeviceInfo& device) {
  const std::string nl = TitleSc::NEW_LINE_STRING;
  InquiryMail mail;
  // The labels are padded to nine characters so the values line up in the mail.
  mail.body = nl + nl + TitleSc::CAUTION_STATEMENT + nl;
  mail.body += "Device   : " + device.model + nl;
  mail.body += "OS       : " + device.operatingSystem + nl;
  mail.body += "Ver      : " + device.appVersion + nl;
  mail.body += "Language : " + device.language + nl;
  mail.body += "UDID     : " + device.udid + nl;
  mail.subject = "Orvelle\u3000お問い合わせ";
  mail.address = address;
  // Only the URL holds encoded text; the other fields stay plain for showing and copying.
  mail.url = "mailto:" + EncodeMailAddress(address) + "?subject=" + EscapeDataString(mail.subject) + "&body=" + EscapeDataString(mail.body);
  return mail;
}

}  // namespace orv
