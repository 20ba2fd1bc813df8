#pragma once
// The title's inquiry mail: a mailto URL whose subject and body are filled in for the
// player, with the facts support needs to reproduce a problem. Nothing is sent by the
// game; the player's own mail application opens with the message ready.
#include <string>
#include <string_view>

namespace orv {

class Services;

struct DeviceInfo {
  std::string model;
  std::string operatingSystem;
  std::string appVersion;
  std::string language;  // the platform's name of the system language ("Korean")
  std::string udid;      // app-scoped, never the raw machine id
};

DeviceInfo DeviceInfoOf(const Services& services);

// Percent-encodes a URI data string: everything but A-Z a-z 0-9 - . _ ~ becomes the
// %XX bytes of its UTF-8 form (uppercase hex), so spaces are %20 and line feeds %0A.
std::string EscapeDataString(std::string_view utf8);

// The recipient as the mail URL carries it: the parts on either side of the last "@"
// percent-encoded like the subject and body, the "@" itself kept. Whatever the address
// holds, it cannot add fields to the mail ("a@x?cc=b@y" stays one odd recipient).
std::string EncodeMailAddress(const std::string& address);

struct InquiryMail {
  std::string address;
  std::string subject;
  std::string body;
  std::string url;
};

// Subject "Orvelle　お問い合わせ", the device body, and
// "mailto:" + encoded address + "?subject=" + encoded subject + "&body=" + encoded body.
// An empty address still makes a well-formed URL.
InquiryMail ComposeInquiryMail(const std::string& address, const DeviceInfo& device);

}  // namespace orv
