// The words of the in-stage dialogue. Two pilots, レイナ (character 0), a test pilot flying
// the prototype, and カイト (character 1), who flew for the Black Wing fleet before he left
// it, chase the fleet up the weather tower. Opposite them: ガルド (face set 32), the
// vanguard's commander; ミラ (33), the fleet's ace and カイト's old wingmate; Dr ロウ (34), the
// tower's engineer; ゼノン (35), the fleet's leader; and the pilots' own headquarters (36).
// The player's own lines come from below the screen, everyone else's from above.
#include "enemy/dialogue.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/catalogue.h"
#include "platform/sjis.h"

namespace q4 {

namespace {
// Pairs one line number with its text. Each table is searched front to back, so order only matters
// for a duplicated number, where the first entry wins.
struct Entry {
  int line;
  DialogueLine text;
};
// These become face_side, which show_line also uses as the panel's direction: 1 comes to rest at
// the top and -1 at 360 pixels.
constexpr int T = 1, B = -1;  // panel from above (opponent) or from below (the player)
// Face sets of the opponents and of headquarters, each paired with a face frame (0 to 3 in these
// tables) for drawing the panel's face.
constexpr int GARD = 32, MIRA = 33, ROU = 34, ZENON = 35, HQ = 36;
// The player characters' own face sets, used on their own lines.
constexpr int REINA = 16, KAITO = 17;

// Character 0's lines. Each entry's rows are UTF-8 literals that shown_dialogue_rows either
// converts to Shift-JIS or replaces with a translation. No entry here fills the fourth row.
// Numbers 13 to 15 and 23 have no entry, and 98 has one although dialogue_line_numbers does not
// list it.
constexpr Entry reina_lines[] = {
    {0, {{"こちら黒翼艦隊先遣隊。", "迷い込んだ小鳥が一羽…", "ここは通行止めだ。", nullptr}, GARD, 0, T}},
    {1, {{"気象塔を返してもらうわ！", "そこをどいて！", nullptr, nullptr}, REINA, 2, B}},
    {2, {{"威勢のいい嬢ちゃんだ。", "このガルド様の", "相手をしてもらおうか！", nullptr}, GARD, 1, T}},
    {3, {{"くっ、機体がもたん！", "覚えていろ、小娘！", nullptr, nullptr}, GARD, 3, T}},
    {4, {{"また会ったな、小娘。", "今度は逃がさんぞ！", "要塞艦の力を見せてやる！", nullptr}, GARD, 2, T}},
    {5, {{"主砲甲板をやられたか…", "だが、まだだ！", "コアドローン、出ろ！", nullptr}, GARD, 2, T}},
    {6, {{"ドローンまで落とすとは…", "ええい、全砲門開け！", nullptr, nullptr}, GARD, 3, T}},
    {7, {{"艦が…崩れる！", "ゼノン様、申し訳…", "脱出する！", nullptr}, GARD, 3, T}},
    {8, {{"あなたがガルドを", "退けたパイロット？", "少し遊んであげる。", nullptr}, MIRA, 0, T}},
    {9, {{"ふふ、悪くない腕ね。", "続きはまた今度。", nullptr, nullptr}, MIRA, 1, T}},
    {10, {{"ここから先は", "黒翼のエース、ミラが", "お相手するわ。", nullptr}, MIRA, 0, T}},
    {11, {{"その機体…試作機ね。", "まとめて沈めてあげる！", nullptr, nullptr}, MIRA, 2, T}},
    {12, {{"この私が…押されるなんて。", "…撤退するわ。", nullptr, nullptr}, MIRA, 3, T}},
    {16, {{"しつこいわね。", "でも、今度は本気よ。", nullptr, nullptr}, MIRA, 2, T}},
    {17, {{"何度でも来るわ。", "空を返すまで！", nullptr, nullptr}, REINA, 2, B}},
    {18, {{"空を返す…ね。", "あなたは何も知らない。", nullptr, nullptr}, MIRA, 0, T}},
    {19, {{"…ゼノン様は、空を", "守ろうとしているのよ。", "いずれわかるわ。", nullptr}, MIRA, 3, T}},
    {20, {{"ここは気象塔の入口。", "通すわけにはいかない！", nullptr, nullptr}, MIRA, 2, T}},
    {21, {{"全機、最終防衛線へ！", "私が食い止める！", nullptr, nullptr}, MIRA, 2, T}},
    {22, {{"負けたわ、レイナ。", "塔の上で…ゼノン様が", "待っている。", nullptr}, MIRA, 3, T}},
    {24, {{"ほう、ここまで来たか。", "撃つのは待ちたまえ。", "私は技術長のロウだ。", nullptr}, ROU, 0, T}},
    {25, {{"この塔は空を操る。", "雨も、風も、雷もな。", nullptr, nullptr}, ROU, 0, T}},
    {26, {{"百年前、空は狂っていた。", "嵐が街を呑み込んだ。", nullptr, nullptr}, ROU, 1, T}},
    {27, {{"塔が空を鎮めた。", "だが塔は老いた。", "もう長くはもたん。", nullptr}, ROU, 0, T}},
    {28, {{"評議会はそれを隠した。", "ゼノンは塔を奪い、", "止めようとしている。", nullptr}, ROU, 2, T}},
    {29, {{"塔が止まれば", "嵐が戻る。", "…それでも、だ。", nullptr}, ROU, 3, T}},
    {30, {{"真実を知っても", "君は飛ぶのかね？", nullptr, nullptr}, ROU, 0, T}},
    {31, {{"…よかろう。", "この機体が答えだ。", "私に勝ってみせたまえ。", nullptr}, ROU, 1, T}},
    {32, {{"待っていたよ、", "レイナ君。", nullptr, nullptr}, ROU, 0, T}},
    {33, {{"これが私の最高傑作だ。", "塔の守護機、", "その身で確かめたまえ！", nullptr}, ROU, 1, T}},
    {34, {{"まだまだ！", "装甲を切り離す！", nullptr, nullptr}, ROU, 2, T}},
    {35, {{"この速さについて", "来られるかね！", nullptr, nullptr}, ROU, 2, T}},
    {36, {{"右舷ユニット損傷…", "見事だ。", nullptr, nullptr}, ROU, 3, T}},
    {37, {{"左舷ユニットも…", "計算以上だな。", nullptr, nullptr}, ROU, 3, T}},
    {38, {{"最後のユニットだ！", "全出力をまわせ！", nullptr, nullptr}, ROU, 2, T}},
    {39, {{"ユニット展開！", "三方からの攻撃、", "かわせるかね？", nullptr}, ROU, 2, T}},
    {40, {{"ゼノン！", "塔を返して！", nullptr, nullptr}, REINA, 2, B}},
    {41, {{"来たか、試作機の娘。", "ロウから聞いたはずだ。", "塔はもう限界だと。", nullptr}, ZENON, 0, T}},
    {42, {{"聞いたわ。", "でも、止めるだけじゃ", "何も守れない！", nullptr}, REINA, 0, B}},
    {43, {{"ならば、どうする。", "評議会のように", "嘘を重ねるか！", nullptr}, ZENON, 2, T}},
    {44, {{"私は嵐を受け入れる。", "偽りの晴天より", "真実の嵐を選ぶ。", nullptr}, ZENON, 0, T}},
    {45, {{"街の人は選んでない！", "みんなで決めるのよ！", nullptr, nullptr}, REINA, 2, B}},
    {46, {{"…甘いな。", "ならば見せてやろう。", nullptr, nullptr}, ZENON, 2, T}},
    {47, {{"塔の主炉よ、", "その力を我が翼に！", nullptr, nullptr}, ZENON, 2, T}},
    {48, {{"主炉の力を…！？", nullptr, nullptr, nullptr}, REINA, 3, B}},
    {49, {{"百年、空を鎮めてきた力だ。", "その身で確かめるがいい。", nullptr, nullptr}, ZENON, 0, T}},
    {50, {{"力が尽きるまで、", "相手をしてやろう！", nullptr, nullptr}, ZENON, 2, T}},
    {51, {{"司令部、聞こえる？", "ロウ博士の鍵を使うわ。", "合図したら切り替えて！", nullptr}, REINA, 2, B}},
    {52, {{"みんなの空だもの。", "あなた一人には", "決めさせない！", nullptr}, REINA, 2, B}},
    {53, {{"いくわよ、ゼノン！", nullptr, nullptr, nullptr}, REINA, 1, B}},
    {54, {{"…まだだ！", "主炉の力を", "すべて注ぎ込む！", nullptr}, ZENON, 3, T}},
    {55, {{"こちら司令部！", "塔の制御を切り替えた。", "主炉の供給を断つ！", nullptr}, HQ, 0, T}},
    {56, {{"ゼノン機の出力が落ちる。", "今だ、レイナ！", nullptr, nullptr}, HQ, 1, T}},
    {98, {{"ふう…今日の空も", "きれいね。", nullptr, nullptr}, REINA, 1, B}},
};

constexpr Entry kaito_lines[] = {
    {0, {{"こちら黒翼艦隊先遣隊。", "…その機体の飛び方、", "見覚えがあるな。", nullptr}, GARD, 0, T}},
    {1, {{"久しぶりだな、ガルド。", "道を空けてもらおうか。", nullptr, nullptr}, KAITO, 0, B}},
    {2, {{"裏切り者のカイトか！", "艦隊を捨てた男が", "今さら何の用だ！", nullptr}, GARD, 2, T}},
    {3, {{"くそっ、腕は", "落ちていないか…！", "撤退する！", nullptr}, GARD, 3, T}},
    {4, {{"カイト！", "今度こそ叩き落とす！", nullptr, nullptr}, GARD, 2, T}},
    {5, {{"主砲甲板が…！", "コアドローン、出ろ！", nullptr, nullptr}, GARD, 2, T}},
    {6, {{"ちっ、まだだ！", "全砲門、開け！", nullptr, nullptr}, GARD, 3, T}},
    {7, {{"艦がもたん…！", "ゼノン様に", "報告せねば！", nullptr}, GARD, 3, T}},
    {8, {{"カイト…", "本当にあなたなのね。", nullptr, nullptr}, MIRA, 2, T}},
    {9, {{"今日は挨拶だけ。", "次は本気よ。", nullptr, nullptr}, MIRA, 0, T}},
    {10, {{"どうして艦隊を", "抜けたの、カイト。", nullptr, nullptr}, MIRA, 2, T}},
    {11, {{"答えないなら", "撃ち落とすまでよ！", nullptr, nullptr}, MIRA, 2, T}},
    {12, {{"…相変わらずね。", "いいわ、行きなさい。", nullptr, nullptr}, MIRA, 3, T}},
    {16, {{"また会ったわね。", "昔みたいに", "並んで飛べたらいいのに。", nullptr}, MIRA, 0, T}},
    {17, {{"俺は塔を止める", "ゼノンのやり方が", "気に入らないだけだ。", nullptr}, KAITO, 0, B}},
    {18, {{"あなたは昔から", "そうやって一人で", "決めてしまう！", nullptr}, MIRA, 2, T}},
    {19, {{"…ばか。", "死なないでよ。", nullptr, nullptr}, MIRA, 3, T}},
    {20, {{"ここは通さない。", "たとえあなたでも！", nullptr, nullptr}, MIRA, 2, T}},
    {21, {{"これが私の", "全力よ、カイト！", nullptr, nullptr}, MIRA, 2, T}},
    {22, {{"…負けたわ。", "ゼノン様を", "止めてあげて。", nullptr}, MIRA, 3, T}},
    {24, {{"カイト君か。", "撃つのは待ちたまえ。", "話がある。", nullptr}, ROU, 0, T}},
    {25, {{"君も知っての通り、", "この塔は空を操る。", nullptr, nullptr}, ROU, 0, T}},
    {26, {{"百年前の大嵐を", "鎮めたのがこの塔だ。", nullptr, nullptr}, ROU, 1, T}},
    {27, {{"だが塔は老いた。", "もう長くはもたん。", nullptr, nullptr}, ROU, 0, T}},
    {28, {{"評議会はそれを隠し、", "ゼノンは塔を止めて", "真実を示そうとした。", nullptr}, ROU, 2, T}},
    {29, {{"塔が止まれば", "嵐が戻る。", "…それでも、だ。", nullptr}, ROU, 3, T}},
    {30, {{"君が艦隊を去ったのは", "それを知ったからだろう？", nullptr, nullptr}, ROU, 0, T}},
    {31, {{"…答えは機体で", "聞かせてもらおう。", nullptr, nullptr}, ROU, 1, T}},
    {32, {{"来たね、カイト君。", nullptr, nullptr, nullptr}, ROU, 0, T}},
    {33, {{"塔の守護機だ。", "手加減はできんよ！", nullptr, nullptr}, ROU, 1, T}},
    {34, {{"まだまだ！", "装甲を切り離す！", nullptr, nullptr}, ROU, 2, T}},
    {35, {{"この速さについて", "来られるかね！", nullptr, nullptr}, ROU, 2, T}},
    {36, {{"右舷ユニット損傷…", "さすがだな。", nullptr, nullptr}, ROU, 3, T}},
    {37, {{"左舷ユニットも…", "計算以上だ。", nullptr, nullptr}, ROU, 3, T}},
    {38, {{"最後のユニットだ！", "全出力をまわせ！", nullptr, nullptr}, ROU, 2, T}},
    {39, {{"ユニット展開！", "三方から行くぞ、", "カイト君！", nullptr}, ROU, 2, T}},
    {40, {{"ゼノン！", "ここまでだ！", nullptr, nullptr}, KAITO, 2, B}},
    {41, {{"カイトか。", "お前なら", "わかってくれると思った。", nullptr}, ZENON, 0, T}},
    {42, {{"わかってるさ。", "塔はもう限界だ。", nullptr, nullptr}, KAITO, 0, B}},
    {43, {{"ならば、なぜ止める！", "嘘の晴天を", "守るつもりか！", nullptr}, ZENON, 2, T}},
    {44, {{"嵐が戻れば", "人は真実を知る。", "それが私の答えだ。", nullptr}, ZENON, 0, T}},
    {45, {{"街を沈めてまで", "示す真実なんて", "いらねえよ！", nullptr}, KAITO, 2, B}},
    {46, {{"…そうか。", "ならば見せてやろう。", nullptr, nullptr}, ZENON, 2, T}},
    {47, {{"塔の主炉よ、", "その力を我が翼に！", nullptr, nullptr}, ZENON, 2, T}},
    {48, {{"主炉を吸い上げる気か！", nullptr, nullptr, nullptr}, KAITO, 3, B}},
    {49, {{"百年、空を鎮めてきた力だ。", "受けてみよ、カイト！", nullptr, nullptr}, ZENON, 0, T}},
    {50, {{"来い。", "昔のようにな！", nullptr, nullptr}, ZENON, 2, T}},
    {51, {{"司令部、聞こえるか！", "ロウの鍵を使う。", "合図で切り替えろ！", nullptr}, KAITO, 2, B}},
    {52, {{"今度は一人で", "決めたりしねえ。", "みんなで決めるんだ！", nullptr}, KAITO, 2, B}},
    {53, {{"行くぞ、ゼノン！", nullptr, nullptr, nullptr}, KAITO, 1, B}},
    {54, {{"…まだだ！", "主炉の力を", "すべて注ぎ込む！", nullptr}, ZENON, 3, T}},
    {55, {{"こちら司令部！", "塔の制御を切り替えた。", "主炉の供給を断つ！", nullptr}, HQ, 0, T}},
    {56, {{"ゼノン機の出力が落ちる。", "今だ、カイト！", nullptr, nullptr}, HQ, 1, T}},
};

// Searches by line number from the front and returns nullptr when the table has no entry for it.
template <std::size_t N>
const DialogueLine* find(const Entry (&table)[N], int line) {
  for (const Entry& e : table)
    if (e.line == line) return &e.text;
  return nullptr;
}
}  // namespace

// Holds 53 numbers, 0 to 12, 16 to 22 and 24 to 56, which are exactly the numbers both tables
// share.
const int dialogue_line_numbers[53] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 16,
                                       17, 18, 19, 20, 21, 22, 24, 25, 26, 27, 28, 29, 30, 31,
                                       32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45,
                                       46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56};

// First fills out with each row converted as it stands, giving nullptr for null or empty rows. If
// the whole panel has a translation, every out row is then replaced, so a translation with fewer
// lines empties the rows after it.
void shown_dialogue_rows(const char* const rows[4], const char* out[4]) {
  std::string joined;
  for (int r = 0; r < 4; ++r) {
    out[r] = rows[r] && rows[r][0] ? sjis_literal(rows[r]) : nullptr;
    // The lookup key is the non-empty rows joined with line ends; rows A, B, null, null give A and
    // B separated by one line end.
    if (rows[r] && rows[r][0]) joined += (joined.empty() ? "" : "\n") + std::string(rows[r]);
  }
  // Without a translation, the converted rows from above stand.
  const std::string* t = find_translation("dialogue", joined);
  if (!t) return;
  // Each translated panel is split and converted once, for the program's life.
  static std::map<std::string, std::vector<std::string>> shown;
  auto& split = shown[*t];
  // An entry already split is reused; a fresh entry is empty and is split here. A translation that
  // is itself empty splits to one empty segment, so it is not split again either.
  if (split.empty()) {
    size_t at = 0;
    // At most four segments are taken, and any text after a fourth line end is dropped. A two-line
    // translation gives two segments, so out rows 2 and 3 become nullptr below.
    while (split.size() < 4) {
      const size_t end = t->find('\n', at);
      split.push_back(utf8_to_sjis(t->substr(at, end == std::string::npos ? std::string::npos : end - at)));
      if (end == std::string::npos) break;
      at = end + 1;
    }
  }
  // An empty segment, such as the text between two adjacent line ends, is shown as an empty row
  // (nullptr).
  for (int r = 0; r < 4; ++r) out[r] = r < (int)split.size() && !split[r].empty() ? split[r].c_str() : nullptr;
}

// Only characters 0 and 1 have text. Any other character yields nullptr, which makes show_line
// show nothing.
const DialogueLine* dialogue_line(int character, int line) {
  if (character == 0) return find(reina_lines, line);
  if (character == 1) return find(kaito_lines, line);
  return nullptr;
}

}  // namespace q4
