#pragma once
// The controller of the story scenes ("DemoMain", "DemoMainContinue", "DemoMainTeaBreak").
//
// Two halves share this component:
//   - the text machine (script_player.cpp): types a story page into the text box one
//     character at a time, obeying the markup of the story table (@/ @SP @WT @AN @AS @TB
//     @TN @BT @SC @ED), wraps long lines, hangs a speaker's lines under the first word
//     after the name, pages on a tap, and fast-forwards a page on a tap;
//   - the scene flow (demo_script.cpp): picks the illustration, the first page and the
//     music from the scenario by DemoNo and StageCount, runs the continue window and the
//     tea break's ad, and fades out to the next scene.
//
// The text buffers are fixed byte arrays allocated once with the component; typing only
// appends to them. A page that would outgrow its buffer turns the page instead, a line
// that would outgrow its buffer breaks, and an @SC name longer than its buffer is cut:
// nothing is ever written or read past a buffer.
#include <array>
#include <cstdint>
#include <string>

#include "platform/animator.h"
#include "platform/fields.h"
#include "platform/ui.h"

namespace orv {

class PublicValeSc;
class FadeControllor;
class ScenarioBase;
struct ScenarioData;
class AnimationEvent;

class DemoScript : public Component {
 public:
  // Text machine states (ScriptStatus).
  enum : int { kTyping = 0, kPausing = 1, kPageEnd = 2, kFastForward = 3, kSkip = 9 };
  // Scene states (FadeStatus).
  enum : int { kRunning = 0, kFadingIn = 1, kFadingOut = 2, kLoading = 3 };

  static constexpr int kPageBytes = 1024;
  static constexpr int kLineBytes = 256;
  static constexpr int kIdBytes = 128;
  // Room a character leaves free on the page for the line break that may follow it:
  // both indent tags (the opening one with its width) and the newline byte.
  static constexpr int kBreakReserve = 64;
  // Margin between the text and the right edge of the box before a line wraps.
  static constexpr float kWrapMargin = 24;
  // How long the continue screen offers to fight again, in seconds.
  static constexpr float kContinueSeconds = 10.0f;

  // ---- editor-set ----
  RichText* TextBase = nullptr;   // the visible text box: shows the page buffer
  RichText* TextBase2 = nullptr;  // the measuring text: same font and size, never seen
  GameObject* AudioObj = nullptr;
  GameObject* NextBtn = nullptr;
  GameObject* ContinueBtn = nullptr;
  GameObject* MovieQuad = nullptr;

  // ---- text machine ----
  std::array<uint8_t, kPageBytes> DstData{};  // the page typed so far, tags and newlines included
  int DstCount = 0;
  std::array<uint8_t, kLineBytes> DstData2{};  // the current line, no tags, no newline
  int DstCount2 = 0;
  std::array<uint8_t, kIdBytes> StDummy{};  // the @SC argument
  int Stc = 0;
  std::string DstTextWk2;
  std::string ScriptID;
  int ScriptNo = 0;
  int ScriptCount = 0;  // byte offset into the current body
  int ScriptWait = 6;   // frames of pause after each typed character
  int WaitCount = 0;
  int ScriptStatus = kTyping;
  bool ScriptOn = false;
  bool ScriptLoop = true;
  int ScriptChenge = 0;
  int DemoEndStatus = 0;
  float IndentPer = 0;
  int IndentFlg = 0;   // 0 none, 1 requested, 2 inserted
  int IndentRFlg = 0;  // 0 none, 1 requested, 2 inserted
  float TextWidthSize = 0;
  Animator* ani = nullptr;

  // ---- scene flow ----
  PublicValeSc* Pvc = nullptr;
  FadeControllor* Fdc = nullptr;
  ScenarioBase* SnBase = nullptr;
  GameObject* AGo = nullptr;
  AnimationEvent* Aev = nullptr;
  std::string ID_Work;
  EventSystem* ev = nullptr;
  GameObject* Go = nullptr;
  float ContinueTime = 0;
  int CountDownStatus = 0;
  int FadeStatus = kFadingIn;
  std::string SceneChangeName;
  int TeabreakEnd = 0;

  void Start() override;
  void Update() override;
  void CheckAuthoredContent(std::vector<std::string>& problems) const override;

  // Text machine operations.
  void ScriptOnSet(const std::string& ID_Name);
  void RetAdd();
  void IndentAdd();
  void IndentRevAdd();
  // The machine's start values, then the first page: what the scene start does.
  void BeginScript(const std::string& firstId);
  // One frame of the text machine (while ScriptOn).
  void ScriptStep();

  // How often the width check had to break a line the text did not break itself.
  int AutoWrapCount() const { return autoWraps_; }

  static void DeclareFields(Fields<DemoScript>& f) {
    f.Add("TextBase", &DemoScript::TextBase).Add("TextBase2", &DemoScript::TextBase2);
    f.Add("AudioObj", &DemoScript::AudioObj).Add("NextBtn", &DemoScript::NextBtn);
    f.Add("ContinueBtn", &DemoScript::ContinueBtn).Add("MovieQuad", &DemoScript::MovieQuad);
  }

 private:
  // Text machine steps.
  void TypingStep();
  void PausingStep();
  void PageEndStep();
  void FastForwardStep();
  void SkipCheck();
  // Carries out the command at the read position. Returns false when the step ends.
  bool RunCommand(const std::string& body, bool fastForward);
  // Copies one character to the page and the line. False when the page is full: the
  // character stays unread and the page turns first.
  bool CopyCharacter(const std::string& body);
  int ReadNumber(const std::string& body, bool& closed);
  std::string ReadId(const std::string& body, bool& closed);
  void ScriptSwitch(const std::string& body);
  void EndStory();
  void CommandError();
  void ShowLine();
  void ShowPage();
  void WrapCheck();
  bool AppendPage(const char* bytes, int n);
  void ClearPage();
  void MeasureAhead();
  const std::string& Body() const;

  // Scene flow steps.
  const ScenarioData& Stage() const;
  void Attach(const Template* illustration);
  void LeaveTo(const std::string& scene);
  void EndTeabreak();
  void RunningStep();
  void FadingOutStep();
  void SkipStory();
  // This frame's tap: a press now, or one kept from a frame that could not take it.
  bool Pressed() const;
  GameObject* Selected();
  void HideSkipAfterStory();
  void ShowNextMark();

  // The step ended at @WT: its pause replaces ScriptWait.
  bool waitCommand_ = false;
  int waitFrames_ = 0;
  // The step ended at a page turn (@BT or a full page): no pause follows.
  bool pageTurn_ = false;
  // The last @AN passed over during a fast-forward.
  std::string pendingState_;
  int autoWraps_ = 0;
  // While the page's typing is run ahead to measure its lines (MeasureAhead).
  bool measuringAhead_ = false;
  // A press is never lost: one that lands while the scene fades in, or on a frame that
  // types or fast-forwards (which read no pointer), is kept and taken by the next frame
  // that reads one. The event system keeps the press's selection until the next press,
  // so a kept tap still knows which button it hit.
  bool carriedTap_ = false;  // kept by the previous frame, offered to this one
  bool keptTap_ = false;     // kept by this frame for the next
  GameObject* skipBtn_ = nullptr;
};

}  // namespace orv
