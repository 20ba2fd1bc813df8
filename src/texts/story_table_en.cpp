// English story pages. Every page opens with @SP[2]; a line between @/ breaks must fit
// the story text box without wrapping (the speaker's name counts on a dialogue page's
// first line).
#include <array>

#include "texts/script_table_fill.h"

namespace orv::script_tables {

namespace {

// Holds the English story as compile-time literals and copies it into body 1 of the shared
// records. Pages find their record by key, so their order here is free. The @SC argument closing a
// page names the key that follows: st2_1 leads to st2_2, st2_3 and st2_4, where @ED ends the
// chain. The fill compares ids only, not those targets, so renaming a key means changing
// kStoryIds, each language's table and the @SC that names it. Adjacent literals join with nothing
// between them: without its @/, "daughter," would run straight into "married".
constexpr std::array<Page, ScriptDataCV::kSlotCount> kPages = {{
    // Stage 1: the bride arrives, and the youngest is first in line.
    {"st1_1",
     "@SP[2]@AN[10]In spring, Virl Ambrey, the baker’s daughter,@/"
     "married into the old house of Tessane.@/"
     "She came up the hill with one trunk, a basket of@/"
     "warm bread, and a smile she’d practised all week.@SC[st1_2]"},
    {"st1_2",
     "@SP[2]@AN[11]Over the front door hung a polished brass plaque:@/"
     "IN THIS HOUSE, WE SETTLE IT WITH A SLAP.@/"
     "Her husband had mentioned it once.@/"
     "She had assumed he was joking.@SC[st1_3]"},
    {"st1_3",
     "@SP[2]@AN[12]Lisette: “@TBSo YOU’RE the bride! I’m Lisette!@/"
     "Everyone says I’m too little to count.@AN[13]@/"
     "So I’m going first. Hold out your cheek!”@SC[st1_4]"},
    {"st1_4",
     "@SP[2]@AN[14]Virl: “@TBA slapping match? On my very first day?@AN[15]@/"
     "Well… I’ve kneaded dough at dawn for ten years.@AN[16]@/"
     "My wrists are ready. Come on, little sister!”@ED"},

    // Stage 2: the elder daughter makes an entrance.
    {"st2_1",
     "@SP[2]@AN[20]Lisette sat on the rug, pink-cheeked and beaming.@/"
     "@AN[21]Then, from the top of the grand staircase…@WT[30]@/"
     "“What a racket. Is that the baker’s girl?”@TN@/"
     "Odile, the elder daughter, descended like a queen.@SC[st2_2]"},
    {"st2_2",
     "@SP[2]@AN[22]She drew off one lace glove, finger by finger.@/"
     "@AN[23]Odile: “@TBI have practised on silk cushions@/"
     "since I was six. Poets weep at my backhand.@/"
     "Do try to keep up, dear sister-in-law.”@SC[st2_3]"},
    {"st2_3",
     "@SP[2]@AN[25]Virl: “@TBPoetry? At the bakery, we call it a slap.@/"
     "But I’d love to hear yours, Odile.@/"
     "And I always answer my letters.”@SC[st2_4]"},
    {"st2_4",
     "@SP[2]@AN[24]Lisette: “@TBGo, big sister! Odile cries@/"
     "if anyone messes up her hair!@AN[26]@/"
     "Ow! Hey, I was only telling the truth!”@AN[22]@ED"},

    // Stage 3: the housekeeper clears the tea things.
    {"st3_1",
     "@SP[2]@AN[30]Berthe: “@TBMore tea, madame? No?@/"
     "Then the break is over.”@TN@/"
     "The housekeeper set down the pot and rolled up@/"
     "her sleeves.@WT[30] Her forearms were rolling pins.@SC[st3_2]"},
    {"st3_2",
     "@SP[2]@AN[31]Berthe: “@TBTessane born, housekeeper by choice.@/"
     "Thirty years I’ve run it, from cellar to attic.@/"
     "Let’s see if the new girl is worth her bread.”@SC[st3_3]"},
    {"st3_3",
     "@SP[2]@AN[30]Virl: “@TBWorth my bread? I baked the bread.”@TN@/"
     "Berthe blinked. Then, very slowly,@/"
     "the corner of her mouth began to twitch.@SC[st3_4]"},
    {"st3_4",
     "@SP[2]@AN[32]Berthe: “@TBCheek up, madame. Winner washes up.@AN[33]@/"
     "…The LOSER washes up. I misspoke.@/"
     "Thirty years, and I still get that one wrong.”@ED"},

    // Stage 4: the mother-in-law.
    {"st4_1",
     "@SP[2]@AN[40]Hortense: “@TBSo. My daughters, and now my Berthe.@/"
     "I am Hortense, mistress of this house,@/"
     "and, heaven help us both, your mother-in-law.”@SC[st4_2]"},
    {"st4_2",
     "@SP[2]@AN[41]Virl: “@TBMother… it’s an honour. Truly.@/"
     "My knees are shaking, but my hand isn’t.@/"
     "Please don’t go easy on me.”@SC[st4_3]"},
    {"st4_3",
     "@SP[2]@AN[42]Hortense: “@TBGood. A Tessane woman guards@/"
     "her family with her heart,@AN[43] her wits,@/"
     "@AN[44]and, when it comes to it, her right hand.”@SC[st4_4]"},
    {"st4_4",
     "@SP[2]@AN[45]Virl: “@TBThen I’ll show you all three, Mother.@AN[46]@/"
     "The heart, the wits…@WT[60]@AN[47] but the hand goes first!”@ED"},

    // Stage 5: the grand madame has been here all along.
    {"st5_1",
     "@SP[2]@AN[50]Clotilde: “@TBHo ho ho! Hortense, dear,@/"
     "you’re as red as a radish.”@TN@/"
     "A tiny old lady sat in the armchair by the fire.@/"
     "Nobody had seen her come in.@SC[st5_2]"},
    {"st5_2",
     "@SP[2]@AN[51]Clotilde: “@TBI’m Clotilde, dear.@/"
     "Grandmother to this whole lot.”@TN@/"
     "She rose from her chair, and the entire family@/"
     "took one large step back.@SC[st5_3]"},
    {"st5_3",
     "@SP[2]@AN[52]Lisette: “@TBRun, big sister! Granny is@/"
     "the Hand of Tessane! She once slapped a bear,@/"
     "and the bear said sorry!”@SC[st5_4]"},
    {"st5_4",
     "@SP[2]@AN[51]Clotilde: “@TBIt was a small bear.@/"
     "Now then, child. Your cheek.”@TN@/"
     "Virl rolled up her sleeves, and smiled.@SC[st5_5]"},
    {"st5_5", "@AN[53]@WT[240]@AN[54]@ED"},

    {"ending",
     "@SP[2]@AN[60]That night the Tessane women shared one table,@/"
     "cheeks rosy, passing round Virl’s bread.@/"
     "The new plaque on the door said WELCOME, VIRL.@/"
     "From that day on, there were six of them.@ED"},

    // Continue screens: the winner has a word for the loser.
    {"con1",
     "@SP[2]Lisette: “@TBHee hee! Too slow, big sister!@/"
     "Again, again!”@ED"},
    {"con2", "@SP[2]Odile: “@TBHow tragic. Not one rhyme in that slap.”@ED"},
    {"con3", "@SP[2]Berthe: “@TBUp you get, madame. The dishes await.”@ED"},
    {"con4",
     "@SP[2]Hortense: “@TBOn your feet, Virl.@/"
     "A Tessane woman always gets back up.”@ED"},
    {"con5", "@SP[2]Clotilde: “@TBHo ho ho ho ho ho ho!”@ED"},

    {"demoplay",
     "@SP[2]Virl: “@TBPhew! That’s enough slapping for one day.@/"
     "Thanks for playing with me. See you tomorrow!”@ED"},
    {"teabreak",
     "@SP[2]Virl: “@TBTime out! My palm is steaming.@/"
     "Could we possibly have a cup of tea?@/"
     "Oh! Berthe is already pouring. Biscuits, too!@/"
     "I’m starting to love this house.”@ED"},
}};

}  // namespace

// ScriptDataCV::Init must have built the records and set their keys before this runs, because
// FillBodies dereferences each record it visits and compares its ScriptID_Name with the page id.
// An id without a record stops a build with asserts on; under NDEBUG the page is passed over and
// its text is dropped. A repeated id passes in both: the later page overwrites the earlier one,
// and the record left without a page keeps the "" it was built with. The text is copied into
// std::string, so changing a record leaves kPages as it was and a second Init pours the same words
// again.
void FillStoryEnglish(std::span<const ScriptRecord> records) { FillBodies(records, kEnglish, kPages); }

}  // namespace orv::script_tables
