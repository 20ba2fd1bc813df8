// French story pages. Every page opens with @SP[2]; lines break only between words.
// French spacing: a no-break space (\u00A0) before ! ? : ; and inside « », written as
// an escape so it cannot be confused with an ordinary space.
#include <array>

#include "texts/script_table_fill.h"

namespace orv::script_tables {

namespace {

// Supplies the French wording of the story and stores it as body 5 of the records that the other
// languages also fill. A page carries the same @AN and @WT numbers and the same @SC target as its
// English counterpart, in the same order, so a change to a scene's staging has to be made in each
// table. Line breaks are free to differ: con2 is one line in English and two here, and st5_2 has
// three lines against four. The page st5_5 is markup without words, so its body is identical in
// both languages.
constexpr std::array<Page, ScriptDataCV::kSlotCount> kPages = {{
    // Acte I : la mariée arrive, la benjamine ouvre le bal.
    {"st1_1",
     "@SP[2]@AN[10]Au printemps, Virl Ambrey, fille de boulanger,@/"
     "épousa l’héritier de la vieille maison Tessane.@/"
     "Elle gravit la colline avec une malle, du pain@/"
     "chaud et un sourire répété toute la semaine.@SC[st1_2]"},
    {"st1_2",
     "@SP[2]@AN[11]Sur la porte brillait une plaque de laiton\u00A0:@/"
     "ICI, LES DIFFÉRENDS SE RÈGLENT À LA GIFLE.@/"
     "Son mari lui en avait parlé, une fois.@/"
     "Elle avait cru à une plaisanterie.@SC[st1_3]"},
    {"st1_3",
     "@SP[2]@AN[12]Lisette\u00A0: «\u00A0@TBAlors, c’est toi, la mariée\u00A0?@/"
     "Moi, c’est Lisette, la petite dernière.@/"
     "Paraît que je suis trop petite pour compter.@AN[13]@/"
     "Donc je passe en premier. Tends la joue\u00A0!\u00A0»@SC[st1_4]"},
    {"st1_4",
     "@SP[2]@AN[14]Virl\u00A0: «\u00A0@TBUn duel de gifles, le jour des noces\u00A0?@AN[15]@/"
     "Bon. Dix ans que je pétris la pâte à l’aube.@AN[16]@/"
     "Mes poignets sont prêts. En garde, sœurette\u00A0!\u00A0»@ED"},

    // Acte II : l’aînée fait son entrée.
    {"st2_1",
     "@SP[2]@AN[20]Sur le tapis, Lisette rayonnait, toute rose.@/"
     "@AN[21]Soudain, du haut du grand escalier…@WT[30]@/"
     "«\u00A0Quel vacarme. C’est elle, la boulangère\u00A0?\u00A0»@TN@/"
     "Odile, l’aînée, descendit les marches en reine.@SC[st2_2]"},
    {"st2_2",
     "@SP[2]@AN[22]Elle ôta un gant de dentelle, doigt après doigt.@/"
     "@AN[23]Odile\u00A0: «\u00A0@TBJ’ai fait mes gammes sur des coussins.@/"
     "Mon revers fait pleurer les poètes.@/"
     "Tâchez de suivre, ma chère belle-sœur.\u00A0»@SC[st2_3]"},
    {"st2_3",
     "@SP[2]@AN[25]Virl\u00A0: «\u00A0@TBDe la poésie\u00A0?@/"
     "Chez nous, on appelle ça une gifle.@/"
     "Mais je vous lirai avec attention…@/"
     "et je réponds toujours à mon courrier.\u00A0»@SC[st2_4]"},
    {"st2_4",
     "@SP[2]@AN[24]Lisette\u00A0: «\u00A0@TBVas-y, grande sœur\u00A0! Odile pleure@/"
     "dès qu’on la décoiffe\u00A0!@AN[26]@/"
     "Aïe\u00A0! Mais c’est la vérité, je le jure\u00A0!\u00A0»@AN[22]@ED"},

    // Acte III : après le thé, l’intendante.
    {"st3_1",
     "@SP[2]@AN[30]Berthe\u00A0: «\u00A0@TBEncore un peu de thé, madame\u00A0? Non\u00A0?@/"
     "Alors la pause est finie.\u00A0»@TN@/"
     "Berthe posa la théière et retroussa ses manches.@WT[30]@/"
     "Ses bras\u00A0? De vrais rouleaux à pâtisserie.@SC[st3_2]"},
    {"st3_2",
     "@SP[2]@AN[31]Berthe\u00A0: «\u00A0@TBTessane de sang, intendante de cœur.@/"
     "Trente ans que je tiens cette maison.@/"
     "Voyons si la nouvelle vaut son pain.\u00A0»@SC[st3_3]"},
    {"st3_3",
     "@SP[2]@AN[30]Virl\u00A0: «\u00A0@TBMon pain\u00A0? Je l’ai pétri moi-même.\u00A0»@TN@/"
     "Berthe cligna des yeux. Puis, tout doucement,@/"
     "le coin de sa bouche se mit à frémir.@SC[st3_4]"},
    {"st3_4",
     "@SP[2]@AN[32]Berthe\u00A0: «\u00A0@TBLa joue, madame. La gagnante@/"
     "fait la vaisselle.@AN[33] Enfin, la PERDANTE. Pardon.@/"
     "Trente ans que je me trompe sur celle-là.\u00A0»@ED"},

    // Acte IV : la belle-mère.
    {"st4_1",
     "@SP[2]@AN[40]Hortense\u00A0: «\u00A0@TBMes filles, puis ma Berthe. Soit.@/"
     "Je suis Hortense, maîtresse de cette maison,@/"
     "et, que le ciel nous garde, votre belle-mère.\u00A0»@SC[st4_2]"},
    {"st4_2",
     "@SP[2]@AN[41]Virl\u00A0: «\u00A0@TBBelle-maman… Quel honneur. Vraiment.@/"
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
     "Au coin du feu trônait une petite vieille dame.@/"
     "Personne ne l’avait vue entrer.@SC[st5_2]"},
    {"st5_2",
     "@SP[2]@AN[51]Clotilde\u00A0: «\u00A0@TBJe suis Clotilde, ma petite.@/"
     "La grand-mère de toute cette tribu.\u00A0»@TN@/"
     "Elle se leva, et toute la famille recula d’un pas.@SC[st5_3]"},
    {"st5_3",
     "@SP[2]@AN[52]Lisette\u00A0: «\u00A0@TBSauve-toi, grande sœur\u00A0!@/"
     "Mamie, c’est la Main des Tessane\u00A0! Un jour,@/"
     "elle a giflé un ours… et l’ours s’est excusé\u00A0!\u00A0»@SC[st5_4]"},
    {"st5_4",
     "@SP[2]@AN[51]Clotilde\u00A0: «\u00A0@TBUn tout petit ours.@/"
     "Allons, mon enfant. Ta joue.\u00A0»@TN@/"
     "Virl retroussa ses manches et sourit.@SC[st5_5]"},
    {"st5_5", "@AN[53]@WT[240]@AN[54]@ED"},

    {"ending",
     "@SP[2]@AN[60]Ce soir-là, les Tessane dînèrent ensemble,@/"
     "les joues roses, en se passant le pain de Virl.@/"
     "Sur la porte, une plaque neuve\u00A0: BIENVENUE, VIRL.@/"
     "Désormais, elles étaient six.@ED"},

    // Écrans de reprise : la gagnante a toujours le dernier mot.
    {"con1",
     "@SP[2]Lisette\u00A0: «\u00A0@TBHi hi\u00A0! Trop lente, grande sœur\u00A0!@/"
     "Encore, encore\u00A0!\u00A0»@ED"},
    {"con2",
     "@SP[2]Odile\u00A0: «\u00A0@TBQuelle tristesse.@/"
     "Pas une seule rime dans cette gifle.\u00A0»@ED"},
    {"con3",
     "@SP[2]Berthe\u00A0: «\u00A0@TBDebout, madame.@/"
     "La vaisselle vous attend.\u00A0»@ED"},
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
     "Et des biscuits\u00A0! Je l’adore, cette maison.\u00A0»@ED"},
}};

}  // namespace

void FillStoryFrench(std::span<const ScriptRecord> records) { FillBodies(records, kFrench, kPages); }

}  // namespace orv::script_tables
