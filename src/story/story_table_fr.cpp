// French story pages. Every page opens with @SP[2]; lines break only between words.
// French spacing: a no-break space (\u00A0) before ! ? : ; and inside « », written as
// an escape so it cannot be confused with an ordinary space.
#include <array>

#include "story/script_table_fill.h"

namespace orv::script_tables {

namespace {

// Each entry pairs a page key with its body, whose adjacent literals join into one string, so a
// visible line ends at @/ and not at the end of a source line. Every @SC tag names another key of
// this table: st1_1 leads through st1_2 and st1_3 to st1_4, which closes with @ED. Renaming a key
// therefore means changing the tag that points to it. Pages stay within four lines. st5_5 carries
// tags without text and has no @SP[2]. Entries beyond kSlotCount do not compile, while missing
// ones leave value-initialised pages at the end.
constexpr std::array<Page, ScriptDataCV::kSlotCount> kPages = {{
    // Acte I : la mariée arrive, la benjamine ouvre le bal.
    {"st1_1",
     "@SP[2]@AN[10]Au printemps, Virl Ambrey, fille de boulanger,@/"
     "entra par mariage dans la vieille maison Tessane.@/"
     "Elle gravit la colline avec une malle, un panier@/"
     "de pain chaud et un sourire répété toute la semaine.@SC[st1_2]"},
    {"st1_2",
     "@SP[2]@AN[11]Au-dessus de la porte brillait une plaque de laiton\u00A0:@/"
     "ICI, LES DIFFÉRENDS SE RÈGLENT À LA GIFLE.@/"
     "Son mari lui en avait parlé, une fois.@/"
     "Elle avait cru à une plaisanterie.@SC[st1_3]"},
    {"st1_3",
     "@SP[2]@AN[12]Lisette\u00A0: «\u00A0@TBC’est toi, la mariée\u00A0? Moi, c’est Lisette\u00A0!@/"
     "Tout le monde dit que je suis trop petite.@AN[13]@/"
     "Alors je passe en premier. Tends la joue\u00A0!\u00A0»@SC[st1_4]"},
    {"st1_4",
     "@SP[2]@AN[14]Virl\u00A0: «\u00A0@TBUn duel de gifles\u00A0? Le jour de mes noces\u00A0?@AN[15]@/"
     "Bon. Dix ans que je pétris la pâte à l’aube.@AN[16]@/"
     "J’ai des poignets d’acier. En garde, petite sœur\u00A0!\u00A0»@ED"},

    // Acte II : l’aînée fait son entrée.
    {"st2_1",
     "@SP[2]@AN[20]Assise sur le tapis, Lisette rayonnait, toute rose.@/"
     "@AN[21]Soudain, du haut du grand escalier…@WT[30]@/"
     "«\u00A0Quel vacarme. C’est ça, la fille du boulanger\u00A0?\u00A0»@TN@/"
     "Odile, l’aînée, descendit les marches en reine.@SC[st2_2]"},
    {"st2_2",
     "@SP[2]@AN[22]Elle ôta un gant de dentelle, doigt après doigt.@/"
     "@AN[23]Odile\u00A0: «\u00A0@TBJe m’entraîne sur des coussins de soie@/"
     "depuis mes six ans. Mon revers fait pleurer les poètes.@/"
     "Tâchez de suivre, ma chère belle-sœur.\u00A0»@SC[st2_3]"},
    {"st2_3",
     "@SP[2]@AN[25]Virl\u00A0: «\u00A0@TBDe la poésie\u00A0? À la boulangerie,@/"
     "on appelle ça une gifle. Mais je vous lirai@/"
     "avec attention… et je réponds toujours au courrier.\u00A0»@SC[st2_4]"},
    {"st2_4",
     "@SP[2]@AN[24]Lisette\u00A0: «\u00A0@TBVas-y, grande sœur\u00A0! Odile pleure@/"
     "dès qu’on la décoiffe\u00A0!@AN[26]@/"
     "Aïe\u00A0! Mais c’est la vérité, je le jure\u00A0!\u00A0»@AN[22]@ED"},

    // Acte III : après le thé, l’intendante.
    {"st3_1",
     "@SP[2]@AN[30]Berthe\u00A0: «\u00A0@TBEncore un peu de thé, madame\u00A0? Non\u00A0?@/"
     "Alors la pause est finie.\u00A0»@TN@/"
     "L’intendante posa la théière et retroussa ses manches.@WT[30]@/"
     "Ses avant-bras avaient tout du rouleau à pâtisserie.@SC[st3_2]"},
    {"st3_2",
     "@SP[2]@AN[31]Berthe\u00A0: «\u00A0@TBTessane par le sang, intendante par vocation.@/"
     "Trente ans que je tiens cette maison, de la cave@/"
     "au grenier. Voyons si la nouvelle vaut son pain.\u00A0»@SC[st3_3]"},
    {"st3_3",
     "@SP[2]@AN[30]Virl\u00A0: «\u00A0@TBSi je vaux mon pain\u00A0? Je l’ai pétri moi-même.\u00A0»@TN@/"
     "Berthe cligna des yeux. Puis, tout doucement,@/"
     "le coin de sa bouche se mit à frémir.@SC[st3_4]"},
    {"st3_4",
     "@SP[2]@AN[32]Berthe\u00A0: «\u00A0@TBLa joue, madame. La gagnante fait la vaisselle.@AN[33]@/"
     "Enfin, la PERDANTE fait la vaisselle. Pardon.@/"
     "Trente ans, et je me trompe toujours sur celle-là.\u00A0»@ED"},

    // Acte IV : la belle-mère.
    {"st4_1",
     "@SP[2]@AN[40]Hortense\u00A0: «\u00A0@TBAinsi donc. Mes filles, puis ma Berthe.@/"
     "Je suis Hortense, maîtresse de cette maison,@/"
     "et, que le ciel nous garde, votre belle-mère.\u00A0»@SC[st4_2]"},
    {"st4_2",
     "@SP[2]@AN[41]Virl\u00A0: «\u00A0@TBBelle-maman… C’est un honneur. Vraiment.@/"
     "Mes genoux tremblent, mais ma main, non.@/"
     "Je vous en prie, ne me ménagez pas.\u00A0»@SC[st4_3]"},
    {"st4_3",
     "@SP[2]@AN[42]Hortense\u00A0: «\u00A0@TBBien. Une Tessane protège les siens@/"
     "avec son cœur,@AN[43] avec sa tête,@/"
     "@AN[44]et, s’il le faut, avec sa main droite.\u00A0»@SC[st4_4]"},
    {"st4_4",
     "@SP[2]@AN[45]Virl\u00A0: «\u00A0@TBAlors je vous montrerai les trois.@AN[46]@/"
     "Le cœur, la tête…@WT[60]@AN[47] mais d’abord, la main\u00A0!\u00A0»@ED"},

    // Acte V : la grande dame était là depuis le début.
    {"st5_1",
     "@SP[2]@AN[50]Clotilde\u00A0: «\u00A0@TBHo ho ho\u00A0! Hortense, ma chérie,@/"
     "te voilà rouge comme une tomate.\u00A0»@TN@/"
     "Une minuscule vieille dame était assise près du feu.@/"
     "Personne ne l’avait vue entrer.@SC[st5_2]"},
    {"st5_2",
     "@SP[2]@AN[51]Clotilde\u00A0: «\u00A0@TBJe suis Clotilde, ma petite.@/"
     "La grand-mère de toute cette tribu.\u00A0»@TN@/"
     "Elle se leva, et toute la famille recula d’un pas.@SC[st5_3]"},
    {"st5_3",
     "@SP[2]@AN[52]Lisette\u00A0: «\u00A0@TBSauve-toi, grande sœur\u00A0!@/"
     "Mamie, c’est la Main des Tessane\u00A0! Un jour,@/"
     "elle a giflé un ours… et c’est l’ours qui s’est excusé\u00A0!\u00A0»@SC[st5_4]"},
    {"st5_4",
     "@SP[2]@AN[51]Clotilde\u00A0: «\u00A0@TBUn tout petit ours.@/"
     "Allons, mon enfant. Ta joue.\u00A0»@TN@/"
     "Virl retroussa ses manches et sourit.@SC[st5_5]"},
    {"st5_5", "@AN[53]@WT[240]@AN[54]@ED"},

    {"ending",
     "@SP[2]@AN[60]Ce soir-là, les Tessane dînèrent à une seule table,@/"
     "les joues roses, en se passant le pain de Virl.@/"
     "Sur la porte, une plaque neuve\u00A0: BIENVENUE, VIRL.@/"
     "Désormais, elles étaient six.@ED"},

    // Écrans de reprise : la gagnante a toujours le dernier mot.
    {"con1", "@SP[2]Lisette\u00A0: «\u00A0@TBHi hi\u00A0! Trop lente, grande sœur\u00A0! Encore\u00A0!\u00A0»@ED"},
    {"con2", "@SP[2]Odile\u00A0: «\u00A0@TBQuelle tristesse. Pas une rime dans cette gifle.\u00A0»@ED"},
    {"con3", "@SP[2]Berthe\u00A0: «\u00A0@TBDebout, madame. La vaisselle vous attend.\u00A0»@ED"},
    {"con4",
     "@SP[2]Hortense\u00A0: «\u00A0@TBDebout, Virl.@/"
     "Une Tessane se relève toujours.\u00A0»@ED"},
    {"con5", "@SP[2]Clotilde\u00A0: «\u00A0@TBHo ho ho ho ho ho ho\u00A0!\u00A0»@ED"},

    {"demoplay",
     "@SP[2]Virl\u00A0: «\u00A0@TBOuf\u00A0! Assez de gifles pour aujourd’hui.@/"
     "Merci d’avoir joué avec moi. À demain\u00A0!\u00A0»@ED"},
    {"teabreak",
     "@SP[2]Virl\u00A0: «\u00A0@TBPouce\u00A0! Ma paume est en train de fumer.@/"
     "On pourrait faire une petite pause thé\u00A0?@/"
     "Oh, Berthe est déjà en train de servir\u00A0!@/"
     "Et des biscuits, en plus. Je l’adore, cette maison.\u00A0»@ED"},
}};

}  // namespace

void FillStoryFrench(std::span<const ScriptRecord> records) { FillBodies(records, kFrench, kPages); }

}  // namespace orv::script_tables
