// The interface texts: one row per key, in table order, with the six languages side by
// side (ja, en, zh-Hant, zh-Hans, ko, fr). The story's people:
//   Virl Ambrey       the bride, a baker's daughter with wrists of iron
//   Lisette Tessane   younger daughter       Odile Tessane     elder daughter
//   Berthe Tessane    housekeeper, a cousin  Hortense Tessane  matriarch, Virl's mother-in-law
//   Clotilde Tessane  grand madame, the grandmother
// French puts a no-break space (U+00A0) before ! ? : ; the CJK faces we ship have no
// narrow one.
#include <array>
#include <string_view>

#include "texts/script_table_fill.h"

namespace orv::script_tables {

namespace {

// Keeps the interface wording as a constant table and pours it into the system records by
// position: row i becomes record i, key included. That differs from the story tables, where the
// keys are set beforehand and each page searches for its record. Once the records are filled,
// ScriptDataSystemCV::Get finds one by key and returns the body of the current language, so
// callers depend on the key and not on the row number. The records must exist before the fill,
// which ScriptDataSystemCV::Init ensures by rebuilding the slots first.
struct SystemRow {
  // Becomes ScriptID_Name, which Get compares exactly, case included. Keys must differ from one
  // another: Get stops at the first match, so a second row with the same key would take up a slot
  // and never be returned.
  std::string_view key;
  // Becomes ScriptCommand. Only num0 and num1 have a value here, "0" and "1"; the other rows pass
  // "". Get neither searches nor returns it, so it has no effect on the text that is looked up.
  std::string_view command;
  // The position in the braces is the language, so the order must follow the Language enum: entry
  // 1 is English and entry 5 French. A seventh text does not compile, but a forgotten one does:
  // the later texts move up one place, and the last entry is empty. Leaving out the Korean text,
  // for example, would put the French one at index 4 and give French players "".
  std::array<std::string_view, kLanguageCount> bodies;  // ja, en, zh-Hant, zh-Hans, ko, fr
};

// The size is tied to kSlotCount, so adding a row means raising that constant too; otherwise the
// extra initializer does not compile. Raising it without adding a row leaves an all-empty row at
// the end, which becomes a record with an empty key. The first 72 rows run from title at index 0
// to policy at index 71; the share and mail panels take 72 to 88, which makes 89. The outer double
// braces are the std::array and the plain array inside it.
constexpr std::array<SystemRow, ScriptDataSystemCV::kSlotCount> kSystemRows = {{
    {"title", "", {"オルヴェル", "Orvelle", "奧薇爾", "奥薇尔", "오르벨", "Orvelle"}},
    {"subtitle", "",
     {"〜嫁入りビンタ奮闘記〜", "~ The Bride Who Slapped Her Way In ~", "〜新娘的巴掌奮鬥記〜",
      "〜新娘的巴掌奋斗记〜", "~ 새댁의 따귀 분투기 ~", "~ Une mariée à la main leste ~"}},
    {"start", "", {"女ノ戦ヒヲ始メル", "GAME START", "開始遊戲", "开始游戏", "게임 시작", "COMMENCER"}},

    // Digits: the score label builds its numbers from these rows.
    {"num0", "0", {"〇", "０", "零", "零", "０", "０"}},
    {"num1", "1", {"一", "１", "一", "一", "１", "１"}},
    {"num2", "", {"二", "２", "二", "二", "２", "２"}},
    {"num3", "", {"三", "３", "三", "三", "３", "３"}},
    {"num4", "", {"四", "４", "四", "四", "４", "４"}},
    {"num5", "", {"五", "５", "五", "五", "５", "５"}},
    {"num6", "", {"六", "６", "六", "六", "６", "６"}},
    {"num7", "", {"七", "７", "七", "七", "７", "７"}},
    {"num8", "", {"八", "８", "八", "八", "８", "８"}},
    {"num9", "", {"九", "９", "九", "九", "９", "９"}},

    // Battle.
    {"score", "", {"御得点", "Score", "得分", "得分", "점수", "Score"}},
    {"win", "", {"勝利！", "Win!!", "勝利！", "胜利！", "승리!", "Victoire\u00A0!"}},
    {"lose", "", {"敗北...", "Lose...", "落敗……", "落败……", "패배…", "Défaite…"}},
    {"rush", "", {"往復ビンタ！", "Rush!!", "連環巴掌！", "连环巴掌！", "왕복 따귀!", "Rafale\u00A0!"}},
    {"r_end", "", {"おトドメをさせ！", "Finish!!", "最後一擊！", "最后一击！", "결정타!", "Coup final\u00A0!"}},
    {"battle", "",
     {"女達の闘いが始まる", "Battle Start", "女人的戰鬥開始了", "女人的战斗开始了", "여자들의 싸움이 시작된다",
      "Que le duel commence\u00A0!"}},
    {"pturn", "", {"ひっぱたけ！", "Beat her cheek!", "賞她耳光！", "给她一耳光！", "뺨을 때려라!", "Giflez-la\u00A0!"}},
    {"eturn", "",
     {"ひっぱたかれる！", "She beats you!", "換她打你了！", "轮到她打你了！", "상대가 때린다!",
      "Elle vous gifle\u00A0!"}},

    // Fighters: a title line and a full name each.
    {"player1h", "", {"テッサーヌ家の嫁", "Bride", "新娘", "新娘", "신부", "La mariée"}},
    {"player1n", "", {"ヴィル・アンブリー", "Virl Ambrey", "薇兒·安柏莉", "薇儿·安柏莉", "비얼 앰브리", "Virl Ambrey"}},
    {"enemy1h", "", {"末娘", "Younger Doughter", "小女兒", "小女儿", "막내딸", "La Cadette"}},
    {"enemy1n", "",
     {"リゼット・テッサーヌ", "Lisette Tessane", "莉賽特·泰珊", "莉赛特·泰珊", "리제트 테산", "Lisette Tessane"}},
    {"enemy2h", "", {"長女", "Elder Doughter", "大女兒", "大女儿", "큰딸", "L’Aînée"}},
    {"enemy2n", "",
     {"オディール・テッサーヌ", "Odile Tessane", "奧蒂兒·泰珊", "奥蒂儿·泰珊", "오딜 테산", "Odile Tessane"}},
    {"enemy3h", "", {"家政婦", "Housekeeper", "管家", "管家", "가정부", "L’Intendante"}},
    {"enemy3n", "",
     {"ベルト・テッサーヌ", "Berthe Tessane", "貝爾特·泰珊", "贝尔特·泰珊", "베르트 테산", "Berthe Tessane"}},
    {"enemy4h", "", {"奥様", "Matriarch", "女當家", "当家主母", "안주인", "La Matriarche"}},
    {"enemy4n", "",
     {"オルタンス・テッサーヌ", "Hortense Tessane", "奧爾唐絲·泰珊", "奥尔唐丝·泰珊", "오르탕스 테산",
      "Hortense Tessane"}},
    {"enemy5h", "", {"大奥様", "Grand Madame", "老太君", "老太君", "대마님", "La Grande Dame"}},
    {"enemy5n", "",
     {"クロチルド・テッサーヌ", "Clotilde Tessane", "克洛蒂爾德·泰珊", "克洛蒂尔德·泰珊", "클로틸드 테산",
      "Clotilde Tessane"}},

    // Buttons and screens.
    {"sys02", "", {"お披露目", "Debut", "初次亮相", "初次亮相", "첫선", "Entrée en scène"}},
    {"sys03", "", {"つかめ", "Grab it", "抓住她", "抓住她", "잡아라", "Attrapez-la"}},
    {"sys04", "", {"戦いへ", "Go battle", "前往戰鬥", "前往战斗", "싸우러 간다", "Au combat"}},
    {"sys05", "", {"あきらめる", "Give up", "放棄", "放弃", "포기한다", "Abandonner"}},
    {"sys06", "", {"まだ戦う", "The break is over", "休息結束", "休息结束", "휴식 끝", "Fin de la pause"}},
    {"sys07", "", {"休憩終了", "Back to the battle", "回到戰場", "回到战场", "다시 싸우러", "Retour au combat"}},
    {"sys08", "", {"戻る", "Back", "返回", "返回", "돌아가기", "Retour"}},

    // Staff roll: headings, then the people.
    {"roll00", "", {"スタッフ", "STAFF", "製作團隊", "制作人员", "스태프", "ÉQUIPE"}},
    {"roll01", "", {"プログラム", "Program", "程式", "程序", "프로그램", "Programmation"}},
    {"roll02", "", {"グラフィック", "Graphics", "美術", "美术", "그래픽", "Graphismes"}},
    {"roll03", "", {"音楽", "Music", "音樂", "音乐", "음악", "Musique"}},
    {"roll04", "", {"効果音", "Sound", "音效", "音效", "효과음", "Bruitages"}},
    {"roll05", "",
     {"オリジナルプログラマー", "Original Programer", "原版程式設計", "原版程序设计", "오리지널 프로그래머",
      "Programmation originale"}},
    {"roll06", "", {"パブリッシング", "Publishing", "發行", "发行", "퍼블리싱", "Édition"}},
    {"roll07", "",
     {"パブリッシングディレクター", "Publishing Director", "發行總監", "发行总监", "퍼블리싱 디렉터",
      "Direction de l’édition"}},
    {"roll08", "",
     {"プロモーションディレクター", "Ptomotion Director", "宣傳總監", "推广总监", "프로모션 디렉터",
      "Direction de la promotion"}},
    {"roll09", "",
     {"プロモーションサポート", "Promotion Support", "宣傳支援", "推广支持", "프로모션 서포트",
      "Soutien à la promotion"}},
    {"roll10", "",
     {"システムサポート", "System Support", "系統支援", "系统支持", "시스템 서포트", "Soutien technique"}},
    {"roll11", "", {"ディレクター", "Director", "總監", "总监", "디렉터", "Direction"}},
    {"roll12", "", {"製作", "Produced by", "出品", "出品", "제작", "Produit par"}},
    {"name01", "",
     {"マーテン・オーバリー", "Marten Oberly", "馬滕·奧柏利", "马滕·奥柏利", "마텐 오벌리", "Marten Oberly"}},
    {"name02", "", {"倉本 さち", "Sachi Kuramoto", "倉本幸", "仓本幸", "구라모토 사치", "Sachi Kuramoto"}},
    {"name03", "",
     {"イネス・ヴァルブレヒト", "Ines Valbrecht", "伊內絲·瓦爾布雷希特", "伊内丝·瓦尔布雷希特", "이네스 발브레히트",
      "Ines Valbrecht"}},
    {"name04", "",
     {"ダリオ・フェンウィック", "Dario Fenwick", "達里奧·芬維克", "达里奥·芬维克", "다리오 펜윅", "Dario Fenwick"}},
    {"name05", "",
     {"ハナ・リンドクヴィスト", "Hana Lindqvist", "哈娜·林奎斯特", "哈娜·林奎斯特", "하나 린드크비스트",
      "Hana Lindqvist"}},
    {"name06", "",
     {"ペル・モラヴェツ", "Pell Moravec", "佩爾·莫拉維茨", "佩尔·莫拉维茨", "펠 모라베츠", "Pell Moravec"}},
    {"name07", "", {"ユン・ソア", "Seo-ah Yun", "尹瑞雅", "尹瑞雅", "윤서아", "Seo-ah Yun"}},
    {"name08", "",
     {"コレット・アルノー", "Colette Arnaud", "柯萊特·阿爾諾", "柯莱特·阿尔诺", "콜레트 아르노", "Colette Arnaud"}},
    {"name09", "", {"温 麗晴", "Liqing Wen", "溫麗晴", "温丽晴", "원리칭", "Liqing Wen"}},
    {"name10", "",
     {"ルーファス・ペンハロウ", "Rufus Penhallow", "魯弗斯·潘哈洛", "鲁弗斯·潘哈洛", "루퍼스 펜핼로",
      "Rufus Penhallow"}},
    {"name11", "",
     {"ティルダ・アサンテ", "Tilda Asante", "蒂爾達·阿桑特", "蒂尔达·阿桑特", "틸다 아산테", "Tilda Asante"}},

    // How to play, turn banners and the three-line guide.
    {"sys11", "", {"お説明書", "How to play", "遊戲說明", "玩法说明", "게임 방법", "Comment jouer"}},
    {"sys15", "", {"ヴィルの番", "Virl's turn", "薇兒的回合", "薇儿的回合", "비얼의 차례", "Au tour de Virl"}},
    {"sys16", "",
     {"テッサーヌ家の番", "Tessane's turn", "泰珊家的回合", "泰珊家的回合", "테산 가의 차례",
      "Au tour des Tessane"}},
    {"sys17", "",
     {"ほっぺためがけて", "Aim at her cheek,", "瞄準她的臉頰，", "瞄准她的脸颊，", "뺨을 노리고,", "Visez sa joue,"}},
    {"sys18", "",
     {"相手が構えたら右に", "when her elbow is drawn back,", "趁她手肘往後拉時，", "趁她把手肘往后一拉，",
      "상대가 팔꿈치를 당기면,", "et quand elle arme le coude,"}},
    {"sys19", "", {"おスワイプ", "swipe!", "用力一滑！", "用力一划！", "스와이프!", "glissez\u00A0!"}},

    // Share text and the privacy link.
    {"hashtag", "", {"#オルヴェル", "#Orvelle", "#奧薇爾", "#奥薇尔", "#오르벨", "#Orvelle"}},
    {"policy", "",
     {"プライバシーポリシー", "Privacy Policy", "Privacy Policy", "Privacy Policy", "Privacy Policy",
      "Privacy Policy"}},

    // The desktop's share panel and the inquiry mail shown when no mail application opens.
    {"share_head", "", {"シェア", "Share", "分享", "分享", "공유", "Partager"}},
    {"share_copy", "", {"テキストをコピー", "Copy the text", "複製文字", "复制文字", "텍스트 복사", "Copier le texte"}},
    {"share_save", "",
     {"ピクチャに保存", "Save to Pictures", "儲存到圖片", "保存到图片", "사진에 저장", "Enregistrer l’image"}},
    {"share_folder", "",
     {"保存先を開く", "Open the folder", "開啟資料夾", "打开文件夹", "폴더 열기", "Ouvrir le dossier"}},
    {"share_copied", "",
     {"テキストをクリップボードにコピーしました。", "The text is on the clipboard.", "文字已複製到剪貼簿。",
      "文字已复制到剪贴板。", "텍스트를 클립보드에 복사했습니다.", "Texte copié dans le presse-papiers."}},
    {"share_saved", "",
     {"画像を保存しました：", "Picture saved:", "圖片已儲存：", "图片已保存：", "사진을 저장했습니다:",
      "Image enregistrée\u00A0:"}},
    {"share_unsaved", "",
     {"画像を保存できませんでした。", "The picture could not be saved.", "無法儲存圖片。", "无法保存图片。",
      "사진을 저장할 수 없습니다.", "Impossible d’enregistrer l’image."}},
    {"share_opened", "",
     {"フォルダを開きました：", "Folder opened:", "已開啟資料夾：", "已打开文件夹：", "폴더를 열었습니다:",
      "Dossier ouvert\u00A0:"}},
    {"share_unopened", "",
     {"フォルダを開けませんでした。画像はここにあります：", "The folder could not be opened. The picture is in:",
      "無法開啟資料夾。圖片位於：", "无法打开文件夹。图片位于：", "폴더를 열 수 없습니다. 사진 위치:",
      "Impossible d’ouvrir le dossier. L’image se trouve dans\u00A0:"}},
    {"mail_head", "", {"お問い合わせ", "Contact us", "聯絡我們", "联系我们", "문의하기", "Nous écrire"}},
    {"mail_intro", "",
     {"メールアプリを開けませんでした。お使いのメールで、この宛先に下の内容を送ってください。",
      "No mail application could be opened. Please send this message from your own mail to this address.",
      "無法開啟郵件程式。請用您自己的電子郵件，把下面的內容寄到這個地址。",
      "无法打开邮件程序。请用您自己的邮箱，把下面的内容发送到这个地址。",
      "메일 앱을 열 수 없습니다. 사용하시는 메일로 이 주소에 아래 내용을 보내 주세요.",
      "Aucune messagerie n’a pu s’ouvrir. Envoyez ce message depuis la vôtre, à cette adresse."}},
    {"mail_to", "", {"宛先", "To", "收件人", "收件人", "받는 사람", "À"}},
    {"mail_subject", "", {"件名", "Subject", "主旨", "主题", "제목", "Objet"}},
    {"mail_noaddr", "",
     {"（宛先が設定されていません）", "(no address is set in this copy of the game)", "（尚未設定收件地址）",
      "（尚未设置收件地址）", "(주소가 설정되지 않았습니다)", "(aucune adresse n’est définie dans ce jeu)"}},
    {"mail_copy", "", {"すべてコピー", "Copy all", "全部複製", "全部复制", "모두 복사", "Tout copier"}},
    {"mail_copied", "",
     {"宛先・件名・本文をクリップボードにコピーしました。", "Address, subject and message are on the clipboard.",
      "收件人、主旨和內文已複製到剪貼簿。", "收件人、主题和正文已复制到剪贴板。",
      "받는 사람, 제목, 본문을 클립보드에 복사했습니다.", "Adresse, objet et message copiés dans le presse-papiers."}},
    {"mail_close", "", {"閉じる", "Close", "關閉", "关闭", "닫기", "Fermer"}},
}};

}  // namespace

// Sets the key, the command and the six language bodies of each record in one pass, so it needs no
// keys in place beforehand and has no lookup that could fail. Running it twice on the same records
// gives the same result, since each field is assigned and not appended to.
void FillSystemTable(std::span<const ScriptRecord> records) {
  // Stops at the shorter of the two sequences, so neither index can run past its end. Init passes
  // the full ScData, and both lengths are then 89. A shorter span would drop the last rows without
  // any signal, and records beyond the table would keep what they held.
  for (std::size_t i = 0; i < kSystemRows.size() && i < records.size(); ++i) {
    // A reference is enough, because the row is constant data that lives as long as the program.
    const SystemRow& row = kSystemRows[i];
    // Dereferences the shared pointer without a null test, so each slot up to the loop's end must
    // already hold a record. The reference writes to the object in the slot itself; after Rebuild
    // that is a new object, so a reader still holding a record from an earlier Init does not see
    // these writes.
    ScriptData& record = *records[i];
    // From here on Get can find the record. The assignment copies the characters into the record's
    // own string, so the record does not refer back to the table.
    record.ScriptID_Name = row.key;
    // Assigned even when the row's command is empty, so the field ends up matching the row
    // whatever the record held before.
    record.ScriptCommand = row.command;
    // Runs to kLanguageCount, 6, and not to kBodyCount, 8, because a row has just six texts and
    // reading entry 6 or 7 would go past its array. Bodies 6 and 7 therefore keep the "" of a new
    // record, and Get, which accepts any language below 8, returns "" for those two.
    for (int language = 0; language < kLanguageCount; ++language) {
      // The same index is used on both sides, so the row's order decides which language a text
      // belongs to. Row 3 is num0: language 0 stores "〇" in body 0, language 1 stores the
      // full-width "０" in body 1, and language 2 stores "零" in body 2. Get("num0") with the app
      // language at 2 then returns "零". The casts turn the int counter into the unsigned index
      // type of std::array; the counter starts at 0, so no negative value is converted.
      record.ScriptBody[static_cast<std::size_t>(language)] = row.bodies[static_cast<std::size_t>(language)];
    }
  }
}

}  // namespace orv::script_tables
