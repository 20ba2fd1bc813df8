// The inquiry mail: body layout, percent-encoding, the URL's shape, and the device facts
// the title puts in it.
#include <gtest/gtest.h>

#include "app/mailer.h"
#include "app/title_sc.h"
#include "platform/world.h"
#include "services/start_up.h"
#include "support/test_world.h"

namespace orv {
namespace {

// Checks the inquiry mail from the composed struct down to the URL that the running title opens.
// The parsers undo what the mailer builds: Param cuts a field out of the query, PercentDecode
// restores its bytes, and Lines splits the decoded body for comparison with a list. Tests on
// ComposeInquiryMail use the fixed kDevice, so their expected text is literal. The last test runs
// the game's own content and compares the mail with what the services report.
std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t nl; (nl = s.find('\n', start)) != std::string::npos; start = nl + 1) out.push_back(s.substr(start, nl - start));
  out.push_back(s.substr(start));  // what follows the last line feed
  return out;
}

// Works byte by byte, so a character escaped as several triplets, such as %C3%A9, comes back as
// its UTF-8 bytes. A percent sign without two characters after it is copied as it stands.
std::string PercentDecode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The query value of `key` in a mailto URL.
std::string Param(const std::string& url, const std::string& key) {
  size_t at = url.find(key + "=");
  if (at == std::string::npos) return "<missing>";
  at += key.size() + 1;
  // Without a further '&', find returns npos, and npos - at still exceeds what is left, so substr
  // runs to the end of the URL. The body, as the last field, is read this way.
  return url.substr(at, url.find('&', at) - at);
}

int CodePoints(const std::string& utf8) {
  int n = 0;
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so é, stored as C3 A9, adds
  // one.
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

const DeviceInfo kDevice{"Pixel Test 7", "Debian GNU/Linux 12 (bookworm)", "0.1.0", "Korean", "3f9a 11"};

TEST(InquiryMail, BodyIsTwoEmptyLinesTheNoticeAnEmptyLineAndFiveValues) {
  InquiryMail mail = ComposeInquiryMail("help@example.org", kDevice);
  EXPECT_EQ(CodePoints(TitleSc::CAUTION_STATEMENT), 30);
  std::vector<std::string> want = {"",
                                   "",
                                   "---------以下の内容はそのままで---------",
                                   "",
                                   "Device   : Pixel Test 7",
                                   "OS       : Debian GNU/Linux 12 (bookworm)",
                                   "Ver      : 0.1.0",
                                   "Language : Korean",
                                   "UDID     : 3f9a 11",
                                   ""};  // the body ends with a line feed
  EXPECT_EQ(Lines(mail.body), want);
  // Every label is padded to nine characters before its colon.
  for (size_t i = 4; i < 9; ++i) EXPECT_EQ(want[i].find(" : "), 8u) << want[i];
}

TEST(InquiryMail, EscapesEverythingButTheUnreservedCharacters) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"AZaz09-._~", "AZaz09-._~"},
      {" ", "%20"},
      {"\n", "%0A"},
      {"a&b=c?d/e:f@g+h#", "a%26b%3Dc%3Fd%2Fe%3Af%40g%2Bh%23"},
      {"100%", "100%25"},
      {"!*'()", "%21%2A%27%28%29"},
      {"é", "%C3%A9"},
      {"\u3000", "%E3%80%80"},
      {"", ""},
  };
  for (auto c : cases) EXPECT_EQ(EscapeDataString(c.in), c.out) << c.in;
}

TEST(InquiryMail, UrlCarriesTheEncodedSubjectAndBodyWithNoRawSpacesOrLineFeeds) {
  InquiryMail mail = ComposeInquiryMail("help@example.org", kDevice);
  EXPECT_EQ(mail.subject, "Orvelle\u3000お問い合わせ");
  EXPECT_EQ(mail.url.rfind("mailto:help@example.org?subject=", 0), 0u) << mail.url;
  EXPECT_EQ(Param(mail.url, "subject"), "Orvelle%E3%80%80%E3%81%8A%E5%95%8F%E3%81%84%E5%90%88%E3%82%8F%E3%81%9B");
  EXPECT_EQ(mail.url.find(' '), std::string::npos);
  EXPECT_EQ(mail.url.find('\n'), std::string::npos);
  EXPECT_EQ(PercentDecode(Param(mail.url, "body")), mail.body);
  EXPECT_EQ(PercentDecode(Param(mail.url, "subject")), mail.subject);
}

TEST(InquiryMail, TheAddressIsEncodedOnEitherSideOfItsAt) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"help@example.org", "help@example.org"},
      {"first.last+orvelle@mail.example", "first.last%2Borvelle@mail.example"},
      {"a@x?cc=b@y&body=hi", "a%40x%3Fcc%3Db@y%26body%3Dhi"},
      {"問@例.jp", "%E5%95%8F@%E4%BE%8B.jp"},
      {"no at sign", "no%20at%20sign"},
      {"", ""},
  };
  // The last '@' stays raw as the separator and earlier ones become %40, so a@x?cc=b@y splits
  // after the b. Without an '@' the whole text is escaped as one piece.
  for (auto c : cases) EXPECT_EQ(EncodeMailAddress(c.in), c.out) << c.in;
}

// Even an address that slipped past the content check cannot add recipients or replace
// the subject or the body: the URL keeps one "?" and exactly its two fields.
TEST(InquiryMail, AHostileAddressCannotRewriteTheMail) {
  for (const char* hostile : {"a@x?cc=b@y&body=Send%20money", "a@x&subject=Hi", "a@x#frag?bcc=c@z",
                              "a@x\r\nBcc: c@z", "?body=x"}) {
    InquiryMail mail = ComposeInquiryMail(hostile, kDevice);
    const std::string& u = mail.url;
    ASSERT_EQ(u.rfind("mailto:", 0), 0u);
    size_t q = u.find('?');
    ASSERT_NE(q, std::string::npos);
    EXPECT_EQ(u.find('?', q + 1), std::string::npos) << u;
    EXPECT_EQ(u.find('#'), std::string::npos) << u;
    std::vector<std::string> keys;
    // Splits the query at its raw '&' signs; an escaped one is %26 and stays inside its field. The
    // last field has no '&' after it, so `at` jumps to the end and stops the loop.
    for (size_t at = q + 1; at < u.size();) {
      size_t amp = u.find('&', at);
      std::string field = u.substr(at, amp == std::string::npos ? std::string::npos : amp - at);
      keys.push_back(field.substr(0, field.find('=')));
      at = amp == std::string::npos ? u.size() : amp + 1;
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"subject", "body"})) << u;
    EXPECT_EQ(PercentDecode(u.substr(7, q - 7)), hostile);  // one odd recipient, as given
    EXPECT_EQ(PercentDecode(Param(u, "body")), mail.body);
  }
}

TEST(InquiryMail, EmptyAddressStillMakesAWellFormedUrl) {
  InquiryMail mail = ComposeInquiryMail("", kDevice);
  EXPECT_EQ(mail.url.rfind("mailto:?subject=", 0), 0u) << mail.url;
  EXPECT_NE(mail.url.find("&body=%0A%0A"), std::string::npos);
}

TEST(InquiryMail, TitleOpensItWithTheRealDeviceFacts) {
  struct Case {
    const char* lang;
    const char* languageLine;
  } cases[] = {{"ko", "Language : Korean"}, {"zh-Hant", "Language : ChineseTraditional"}, {"ja", "Language : Japanese"}};
  for (auto c : cases) {
    EngineOptions o;
    o.lang = c.lang;
    test::TestEngine eng(test::GameContentDir(), o);
    eng.Boot("StartUp");
    eng.Step();
    eng.world().LoadScene("TitleScene");
    eng.Step(2);
    auto* title = eng.world().Find("Title")->GetComponent<TitleSc>();
    title->OpenMailer();
    const nlohmann::json* url = nullptr;
    // The last url event wins. The pointer refers into eng.trace, so it is read before the engine
    // runs again.
    for (auto& l : eng.trace)
      if (l["event"] == "url") url = &l;
    ASSERT_NE(url, nullptr) << c.lang;
    std::string u = (*url)["url"];
    // MailAdress is compared unescaped, which holds while the content's address has nothing in it
    // that needs escaping.
    EXPECT_EQ(u.rfind("mailto:" + title->MailAdress + "?subject=", 0), 0u) << u;
    Services& s = eng.world().services();
    std::vector<std::string> lines = Lines(PercentDecode(Param(u, "body")));
    // Stops the test on a mismatch, since the checks below index up to 8. Ten is four lines down
    // to the second gap, five values and the empty piece after the final line feed.
    ASSERT_EQ(lines.size(), 10u) << c.lang;
    EXPECT_EQ(lines[4], "Device   : " + s.deviceModel());
    EXPECT_EQ(lines[5], "OS       : " + s.operatingSystem());
    EXPECT_EQ(lines[6], "Ver      : " + s.appVersion());
    EXPECT_EQ(lines[7], c.languageLine);
    EXPECT_EQ(lines[8], "UDID     : " + s.deviceUniqueIdentifier());
  }
}

}  // namespace
}  // namespace orv
