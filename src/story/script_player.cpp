// The text machine of DemoScript: the markup, the typing step, pauses, page ends,
// fast-forward, wrapping and the hanging indent.
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/utf8.h"
#include "platform/world.h"
#include "services/public_vale_sc.h"
#include "story/demo_script.h"
#include "texts/script_data.h"

namespace orv {

namespace {

const std::string kNoBody;


}  // namespace

const std::string& DemoScript::Body() const {
  if (ScriptNo < 0 || ScriptNo >= int(ScriptDataCV::kSlotCount)) return kNoBody;
  const ScriptRecord& record = ScriptDataCV::ScData[size_t(ScriptNo)];
  int language = Pvc ? Pvc->AppLanguage : ScriptLanguage::AppLanguage();
  if (!record || language < 0 || language >= int(ScriptData::kBodyCount)) return kNoBody;
  return record->ScriptBody[size_t(language)];
}

void DemoScript::ScriptOnSet(const std::string& ID_Name) {
  for (size_t i = 0; i < ScriptDataCV::ScData.size(); ++i) {
    const ScriptRecord& record = ScriptDataCV::ScData[i];
    if (record && record->ScriptID_Name == ID_Name) {
      ScriptCount = 0;
      ScriptWait = 6;
      ScriptID = ID_Name;
      ScriptNo = int(i);
      ScriptOn = true;
      return;
    }
  }
  ScriptOn = false;
}

void DemoScript::BeginScript(const std::string& firstId) {
  ScriptOnSet(firstId);
  DstData.fill(0);
  DstData2.fill(0);
  StDummy.fill(0);
  DstCount = DstCount2 = Stc = 0;
  DemoEndStatus = 0;
  IndentPer = 0;
  ScriptLoop = true;
  IndentFlg = IndentRFlg = 0;
  ScriptStatus = kTyping;
  ScriptChenge = 0;
  TextWidthSize = TextBase ? TextBase->rectWidth() : 0;
  MeasureAhead();
}

// ---- buffers ---------------------------------------------------------------------------

// All or nothing: a piece that does not fit is left out rather than cut.
bool DemoScript::AppendPage(const char* bytes, int n) {
  if (n < 0 || DstCount + n > kPageBytes) return false;
  std::memcpy(DstData.data() + DstCount, bytes, size_t(n));
  DstCount += n;
  return true;
}

void DemoScript::IndentAdd() {
  // The width as plain decimal text, which the rich text reads; built in place, as it is
  // while typing.
  char tag[64];
  const int n = std::snprintf(tag, sizeof tag, "<line-indent=%.2f>", double(IndentPer));
  if (n > 0 && n < int(sizeof tag)) AppendPage(tag, n);
}

void DemoScript::IndentRevAdd() {
  static const char kClose[] = "</line-indent>";
  AppendPage(kClose, int(sizeof kClose) - 1);
}

void DemoScript::RetAdd() {
  if (IndentFlg == 1) {
    IndentFlg = 2;
    IndentAdd();
  }
  if (IndentRFlg == 1) {
    IndentRFlg = 2;
    IndentRevAdd();
  }
  AppendPage("\n", 1);
  DstData2.fill(0);
  DstCount2 = 0;
}

void DemoScript::ClearPage() {
  DstData.fill(0);
  DstData2.fill(0);
  DstCount = 0;
  DstCount2 = 0;
  if (TextBase) TextBase->text.clear();
}

bool DemoScript::CopyCharacter(const std::string& body) {
  // One character a step; a byte that is not UTF-8 is copied on its own.
  const int len = int(DecodeUtf8(body, size_t(ScriptCount)).size);
  if (DstCount + len + kBreakReserve > kPageBytes) return false;
  if (DstCount2 + len > kLineBytes) {
    ++autoWraps_;
    RetAdd();
    if (DstCount + len > kPageBytes) return false;
  }
  std::memcpy(DstData.data() + DstCount, body.data() + ScriptCount, size_t(len));
  std::memcpy(DstData2.data() + DstCount2, body.data() + ScriptCount, size_t(len));
  DstCount += len;
  DstCount2 += len;
  ScriptCount += len;
  return true;
}

void DemoScript::ShowLine() {
  DstTextWk2.assign(reinterpret_cast<const char*>(DstData2.data()), size_t(DstCount2));
  if (TextBase2) TextBase2->text = DstTextWk2;
}

void DemoScript::ShowPage() {
  if (TextBase && !measuringAhead_) TextBase->text.assign(reinterpret_cast<const char*>(DstData.data()), size_t(DstCount));
}

void DemoScript::WrapCheck() {
  if (!TextBase2) return;
  if (TextBase2->preferredWidth() > TextWidthSize - kWrapMargin - IndentPer) {
    ++autoWraps_;
    RetAdd();
  }
}

// ---- markup ----------------------------------------------------------------------------

// "[digits]" after the two command letters. Every byte multiplies by ten and digits add
// their value; the value saturates instead of overflowing. `closed` is false when the
// body ends before the "[" or the "]" (the read position is then the body's end).
int DemoScript::ReadNumber(const std::string& body, bool& closed) {
  const int size = int(body.size());
  int p = ScriptCount + 3;  // past "@" and both letters
  while (p < size && body[size_t(p)] != '[') ++p;
  int value = 0;
  closed = false;
  if (p < size) {
    for (++p; p < size && body[size_t(p)] != ']'; ++p) {
      const char c = body[size_t(p)];
      const int digit = c >= '0' && c <= '9' ? c - '0' : 0;
      value = value > (INT_MAX - 9) / 10 ? INT_MAX : value * 10 + digit;
    }
    closed = p < size;
  }
  ScriptCount = closed ? p + 1 : size;
  return value;
}

// "[id]": the bytes up to "]" into StDummy; a longer name is cut to the buffer.
std::string DemoScript::ReadId(const std::string& body, bool& closed) {
  const int size = int(body.size());
  int p = ScriptCount + 3;
  while (p < size && body[size_t(p)] != '[') ++p;
  StDummy.fill(0);
  Stc = 0;
  closed = false;
  if (p < size) {
    for (++p; p < size && body[size_t(p)] != ']'; ++p)
      if (Stc < kIdBytes) StDummy[size_t(Stc++)] = uint8_t(body[size_t(p)]);
    closed = p < size;
  }
  ScriptCount = closed ? p + 1 : size;
  std::string id(reinterpret_cast<const char*>(StDummy.data()), size_t(Stc));
  const size_t first = id.find_first_not_of('\0');
  if (first == std::string::npos) return "";
  return id.substr(first, id.find_last_not_of('\0') - first + 1);
}

void DemoScript::EndStory() {
  ScriptOn = false;
  DemoEndStatus = 1;
}

void DemoScript::CommandError() {
  if (!measuringAhead_) world().LogError("CommandError!");
  ScriptOn = false;
}

void DemoScript::ScriptSwitch(const std::string& body) {
  bool closed = false;
  std::string id = ReadId(body, closed);
  if (!closed) {
    CommandError();
    return;
  }
  ScriptOnSet(id);
  ScriptCount = 0;
  ScriptStatus = kPageEnd;
  ScriptChenge = 1;
  ScriptLoop = false;
  IndentFlg = 0;
  IndentRFlg = 0;
}

bool DemoScript::RunCommand(const std::string& body, bool fastForward) {
  const int size = int(body.size());
  const char c1 = ScriptCount + 1 < size ? body[size_t(ScriptCount + 1)] : '\0';
  const char c2 = ScriptCount + 2 < size ? body[size_t(ScriptCount + 2)] : '\0';
  bool closed = true;
  switch (c1) {
    case '/':
      ScriptCount += 2;
      RetAdd();
      return true;
    case 'S':
      if (c2 == 'P') {
        const int n = ReadNumber(body, closed);
        if (!closed) break;
        ScriptWait = n;
        return true;
      }
      if (c2 == 'C') {
        ScriptSwitch(body);
        return fastForward && !ScriptChenge;  // a broken @SC reads on in a fast-forward
      }
      break;
    case 'W':
      if (c2 == 'T') {
        const int n = ReadNumber(body, closed);
        if (!closed) break;
        if (fastForward) return true;
        waitCommand_ = true;
        waitFrames_ = n;
        return false;
      }
      break;
    case 'A':
      if (c2 == 'N') {
        const int n = ReadNumber(body, closed);
        if (!closed) break;
        const std::string state = "Scene" + std::to_string(n);
        if (fastForward) pendingState_ = state;
        else if (ani && !measuringAhead_) ani->Play(state, 0, 0);
        return true;
      }
      if (c2 == 'S') {
        ReadNumber(body, closed);
        if (!closed) break;
        return true;
      }
      break;
    case 'T':
      if (c2 == 'B') {
        ScriptCount += 3;
        if (IndentFlg == 0) {
          IndentFlg = 1;
          ShowLine();
          IndentPer = TextBase2 ? TextBase2->preferredWidth() : 0;
        }
        return true;
      }
      if (c2 == 'N') {
        ScriptCount += 3;
        if (IndentRFlg == 0) IndentRFlg = 1;
        return true;
      }
      break;
    case 'B':
      if (c2 == 'T') {
        // A page break ends a fast-forward too: what follows belongs on the next page.
        ScriptCount += 3;
        ScriptStatus = kPageEnd;
        pageTurn_ = true;
        return false;
      }
      break;
    case 'E':
      if (c2 == 'D') {
        ScriptCount += 3;
        EndStory();
        return false;
      }
      break;
    default:
      // Not a command letter: only the "@" is used up, so a character after it stays whole.
      ScriptCount += 1;
      CommandError();
      return fastForward;
  }
  if (closed) ScriptCount = std::min(ScriptCount + 2, size);  // a wrong second letter is text
  CommandError();
  return fastForward;
}

// ---- per-frame machine -----------------------------------------------------------------

void DemoScript::ScriptStep() {
  switch (ScriptStatus) {
    case kTyping:
      TypingStep();
      break;
    case kPausing:
      PausingStep();
      break;
    case kPageEnd:
      PageEndStep();
      break;
    case kFastForward:
      FastForwardStep();
      break;
    case kSkip:
      SkipStory();
      break;
    default:
      break;
  }
}

void DemoScript::TypingStep() {
  keptTap_ = Pressed();  // a typing step reads no pointer: the next frame takes the tap
  const std::string* body = &Body();
  waitCommand_ = false;
  pageTurn_ = false;
  ScriptLoop = true;
  while (ScriptLoop) {
    if (ScriptCount >= int(body->size())) {
      EndStory();
      break;
    }
    if ((*body)[size_t(ScriptCount)] == '@') {
      // A command error stops the typing where it is.
      if (!RunCommand(*body, false) || !ScriptOn) ScriptLoop = false;
    } else {
      if (!CopyCharacter(*body)) {
        ScriptStatus = kPageEnd;
        pageTurn_ = true;
      }
      ScriptLoop = false;
    }
    body = &Body();  // @SC may have changed the record
    if (ScriptCount >= int(body->size())) {
      EndStory();
      ScriptLoop = false;
    }
  }
  ShowLine();
  if (!ScriptChenge) WrapCheck();
  // The page is shown at the story's end too, so its last character is not lost.
  if (ScriptOn || DemoEndStatus == 1) ShowPage();
  if (ScriptOn && !ScriptChenge && !pageTurn_) {
    ScriptStatus = kPausing;
    WaitCount = ScriptWait;
  }
  if (waitCommand_) {
    WaitCount = waitFrames_;
    ScriptStatus = kPausing;
  }
  ScriptChenge = 0;
}

// A pause of k frames puts the next step k + 1 frames after the last one. A pause of 0
// frames (or less) ends like a pause of 1 instead of counting down for ever.
void DemoScript::PausingStep() {
  WaitCount -= 1;
  if (WaitCount <= 0) ScriptStatus = kTyping;
  if (Pressed()) {
    ScriptStatus = kFastForward;
    SkipCheck();
  }
}

void DemoScript::PageEndStep() {
  if (!Pressed()) return;
  ClearPage();
  ScriptStatus = kTyping;
  SkipCheck();
  if (ScriptStatus == kTyping) MeasureAhead();
}

// The typing of the page, run ahead with nothing shown, nothing played and the machine
// put back as it was: every line the width check will measure is measured now, as the
// page turns, so the frames that type it find each width already known and a typed
// character costs no font work. A tap that fast-forwards checks the same lines.
void DemoScript::MeasureAhead() {
  // The shown page and line get room for a full one, so typing copies into them.
  if (TextBase) TextBase->text.reserve(kPageBytes);
  if (TextBase2) TextBase2->text.reserve(kLineBytes);
  DstTextWk2.reserve(kLineBytes);
  if (!TextBase2 || !ScriptOn) return;
  struct Saved {
    std::array<uint8_t, kPageBytes> page;
    std::array<uint8_t, kLineBytes> line;
    std::array<uint8_t, kIdBytes> id;
    int pageCount, lineCount, idCount, no, count, wait, waitCount, status, chenge, endStatus, indentFlg, indentRFlg;
    int waitFrames, autoWraps;
    bool on, loop, waitCommand, pageTurn, keptTap;
    float indentPer;
    std::string scriptId, lineText, measured;
  };
  const Saved saved{DstData,    DstData2,   StDummy,     DstCount,  DstCount2,    Stc,       ScriptNo,
                    ScriptCount, ScriptWait, WaitCount,   ScriptStatus, ScriptChenge, DemoEndStatus, IndentFlg,
                    IndentRFlg, waitFrames_, autoWraps_, ScriptOn,   ScriptLoop,   waitCommand_, pageTurn_,
                    keptTap_,   IndentPer,  ScriptID,    DstTextWk2, TextBase2->text};
  measuringAhead_ = true;
  // Each step types one character at most; a page holds kPageBytes.
  for (int step = 0; step <= kPageBytes && ScriptOn && ScriptStatus != kPageEnd; ++step) {
    ScriptStatus = kTyping;
    TypingStep();
  }
  measuringAhead_ = false;
  DstData = saved.page;
  DstData2 = saved.line;
  StDummy = saved.id;
  DstCount = saved.pageCount;
  DstCount2 = saved.lineCount;
  Stc = saved.idCount;
  ScriptNo = saved.no;
  ScriptCount = saved.count;
  ScriptWait = saved.wait;
  WaitCount = saved.waitCount;
  ScriptStatus = saved.status;
  ScriptChenge = saved.chenge;
  DemoEndStatus = saved.endStatus;
  IndentFlg = saved.indentFlg;
  IndentRFlg = saved.indentRFlg;
  waitFrames_ = saved.waitFrames;
  autoWraps_ = saved.autoWraps;
  ScriptOn = saved.on;
  ScriptLoop = saved.loop;
  waitCommand_ = saved.waitCommand;
  pageTurn_ = saved.pageTurn;
  keptTap_ = saved.keptTap;
  IndentPer = saved.indentPer;
  ScriptID = saved.scriptId;
  DstTextWk2 = saved.lineText;
  TextBase2->text = saved.measured;
}

void DemoScript::FastForwardStep() {
  keptTap_ = Pressed();
  const std::string* body = &Body();
  pendingState_.clear();
  pageTurn_ = false;
  ScriptLoop = true;
  while (ScriptLoop) {
    if (ScriptCount >= int(body->size())) {
      EndStory();
      break;
    }
    if ((*body)[size_t(ScriptCount)] == '@') {
      if (!RunCommand(*body, true)) ScriptLoop = false;
    } else if (!CopyCharacter(*body)) {
      ScriptStatus = kPageEnd;  // the page is full: the rest waits for the next page
      ScriptLoop = false;
    }
    body = &Body();
    if (ScriptCount >= int(body->size())) {
      EndStory();
      ScriptLoop = false;
    }
    ShowLine();
    if (!ScriptChenge) WrapCheck();
  }
  const int demoNo = Pvc ? Pvc->DemoNo : 0;
  if ((demoNo == 0 || demoNo == 1) && !pendingState_.empty() && ani) ani->Play(pendingState_, 0, 0);
  if (ScriptOn || DemoEndStatus == 1) ShowPage();
  ScriptChenge = 0;
}

void DemoScript::SkipCheck() {
  GameObject* selected = Selected();
  if (selected && selected->name == "ExitButton") ScriptStatus = kSkip;
}

}  // namespace orv
