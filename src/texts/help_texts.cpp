/*
 * Returns short interface and help texts by key and language number from a table built into the
 * program. HelpText walks the rows in order and hands back a copy of the matching text, so callers
 * never hold pointers into the table. Anything it cannot find yields an empty string.
 */
#include "texts/help_texts.h"

#include <array>

namespace orv {

namespace {

// The position in body is the language number that HelpText takes, so the order must not change. A
// row with fewer than six texts would still compile but leave null pointers, and building a
// std::string from one is undefined.
struct HelpRow {
  const char* key;
  std::array<const char*, 6> body;  // ja, en, zh-Hant, zh-Hans, ko, fr
};

// Keys have to be unique, because the first match wins and a later duplicate would never be
// reached. A further language needs a wider body, a text in each row and a higher limit in
// HelpText.
const HelpRow kRows[] = {
    {"help_slap",
     {"ビンタ：ヴィルの番に、相手の頬を右から左へすばやくスワイプ。急所はほっぺの赤みに光る金色の印。そこも通せばクリティカル！",
      "Slap: on your turn, swipe fast from right to left across her cheek. The sweet spot is the gold mark on her blush: cross it too for a critical.",
      "巴掌：輪到你時，從右往左快速劃過她的臉頰。要害是她臉頰紅暈上的金色標記，一併劃過就是會心一擊！",
      "巴掌：轮到你时，从右往左快速划过她的脸颊。要害是她脸颊红晕上的金色标记，一并划过就是暴击！",
      "따귀: 내 차례에 상대의 뺨을 오른쪽에서 왼쪽으로 빠르게 스와이프. 급소는 볼 홍조 위의 금색 표시, 그곳까지 지나면 크리티컬!",
      "Gifle\u00A0: à votre tour, glissez vite de droite à gauche sur sa joue. À travers la marque dorée de sa joue rose, la gifle est critique."}},
    {"help_guard",
     {"ガード：相手の番、「！」が光る瞬間に右へすばやくはじく。手の輝きと高まっていく3つの音が合図。うまく防げば反撃のチャンス！",
      "Guard: on her turn, flick right as the \u201C!\u201D flashes: three rising ticks and the glint of her hand lead up to it. A good guard lets you counter.",
      "防禦：輪到她時，在「！」亮起的瞬間快速向右一撥；她手上的光芒和三聲漸高的音效會預告時機。防得好就能反擊！",
      "防御：轮到她时，在“！”亮起的瞬间快速向右一拨；她手上的光芒和三声渐高的音效会预告时机。防得好就能反击！",
      "가드: 상대 차례에 「!」가 번쩍이는 순간 오른쪽으로 빠르게 튕기세요. 손의 반짝임과 점점 높아지는 세 소리가 신호. 잘 막으면 반격!",
      "Parade\u00A0: à son tour, un coup sec vers la droite quand le «\u00A0!\u00A0» jaillit, annoncé par l’éclat de sa main et trois notes montantes. Puis ripostez."}},
    {"help_capture",
     {"つかむ：強いビンタで相手はフラフラに。頭の上に出たボタンを、消える前にタップ！",
      "Capture: hard slaps make her dizzy. Tap the grab button over her head before it fades.",
      "抓住：用力的巴掌會讓她頭暈。趁按鈕從她頭上消失前點擊它！",
      "抓住：用力的巴掌会让她头晕。趁按钮从她头上消失前点击它！",
      "잡기: 강한 따귀에 상대가 비틀거립니다. 머리 위 버튼이 사라지기 전에 탭!",
      "Saisie\u00A0: les gifles appuyées l’étourdissent. Touchez le bouton au-dessus de sa tête avant qu’il disparaisse."}},
    {"help_rush",
     {"往復ビンタ：左右にできるだけ速くスワイプ。一往復ごとにビンタ！",
      "Rush: swipe left and right, back and forth, as fast as you can. Every stroke is a slap.",
      "連環巴掌：盡可能快地左右來回滑動，每劃一下就是一巴掌！",
      "连环巴掌：尽可能快地左右来回滑动，每划一下就是一巴掌！",
      "왕복 따귀: 좌우로 최대한 빠르게 스와이프. 한 번 오갈 때마다 따귀!",
      "Rafale\u00A0: glissez à gauche, à droite, le plus vite possible. Chaque geste est une gifle."}},
    {"help_finish",
     {"おトドメ：往復ビンタで力尽きたら、3秒以内に左へ大きくスワイプして決めろ！",
      "Finishing blow: when the rush leaves her without strength, swipe once, long, to the left within three seconds.",
      "最後一擊：連環巴掌打得她筋疲力盡後，三秒內向左大力一劃，了結她！",
      "最后一击：连环巴掌打得她筋疲力尽后，三秒内向左大力一划，了结她！",
      "결정타: 왕복 따귀로 힘이 다하면 3초 안에 왼쪽으로 크게 스와이프!",
      "Coup final\u00A0: si la rafale l’a épuisée, glissez une fois, largement, vers la gauche en moins de trois secondes."}},
    {"help_close",
     {"画面をタップで閉じる",
      "Tap anywhere to close.",
      "點擊畫面關閉",
      "点击画面关闭",
      "화면을 탭하면 닫힙니다",
      "Touchez l’écran pour fermer."}},
    // The battle's cue for a swipe across her face too slow to count: short, it pops up
    // while the finger is still moving.
    {"too_slow",
     {"もっと速く！",
      "Faster!",
      "再快一點！",
      "再快一点！",
      "더 빠르게!",
      "Plus vite\u00A0!"}},
    {"inquiry",
     {"お問い合わせ",
      "Contact us",
      "聯絡我們",
      "联系我们",
      "문의하기",
      "Nous écrire"}},
};

}  // namespace

std::string HelpText(const std::string& key, int language) {
  // std::array does not check its index, and a negative language cast to size_t would become huge,
  // so the range is tested first.
  if (language < 0 || language > 5) return "";
  // The comparison goes by characters, not by pointer, as key is a std::string. "help_close" with
  // language 1 gives "Tap anywhere to close."
  for (const HelpRow& row : kRows)
    if (key == row.key) return row.body[size_t(language)];
  // An unknown key gives the same result as a language out of range, so the caller cannot tell the
  // two apart.
  return "";
}

}  // namespace orv
