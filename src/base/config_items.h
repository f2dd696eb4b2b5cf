// The config items, one row each: identifier, label and help line, the option word it edits
// with its default and what the two resets do to it, and the unlock flag that lists it. The
// config menu, the option defaults and the game data reset all read this table.
#pragma once

namespace q4 {

// Items by identifier. An item that edits an option edits the word of its own number in
// config_options, so one name serves both (OPT_*); the others are actions.
enum ConfigItem : int {
  OPT_STORY = 0, OPT_MUSIC_MODE = 1, OPT_EFFECT_VOLUME = 2, OPT_MUSIC_VOLUME = 3,
  OPT_EFFECTS = 4, OPT_ENEMY_SCORE = 5, OPT_ENEMY_GAUGE = 6, OPT_SCREENSHOT = 7,
  OPT_SCORE_TABLE = 8, CONFIG_CONDITIONS = 9, OPT_STAGE_SELECT = 10,
  CONFIG_CG_PASSWORD = 11, CONFIG_SOUND_MODE = 12, CONFIG_KEY_CONFIG = 16, CONFIG_WINDOW = 17,
  CONFIG_FULL_SCREEN = 18, CONFIG_DEFAULTS = 19, CONFIG_GAME_DATA_RESET = 20, CONFIG_BACK = 21,
  CONFIG_OPTIONS = 22,  // the options page (settings.ini), below every other line
  CONFIG_ITEM_IDS = 23,
};

constexpr int ALWAYS_LISTED = -1;
constexpr int NEVER_LISTED = 100;
constexpr int NO_OPTION = -1;  // an action

// What the game data reset does to an option: the unlocked displays go off with their flags;
// the rest keep their values.
enum GameDataReset : int { KEPT_ON_RESET, OFF_ON_RESET };

struct ConfigItemRow {
  int id;
  const char* label;  // UTF-8; the menu converts once
  int option;         // the word it edits (its own id), or NO_OPTION
  int flag;           // unlock flag that lists it, ALWAYS_LISTED or NEVER_LISTED
  int default_value;  // what the option defaults give the word
  GameDataReset game_data_reset;
  const char* help;   // UTF-8; "#r" breaks the line
};

// In identifier order, as the menu lists them.
inline constexpr ConfigItemRow CONFIG_ITEMS[] = {
    {OPT_STORY, "ｽﾄｰﾘｰ", OPT_STORY, ALWAYS_LISTED, 1, KEPT_ON_RESET, "ＯＦＦにするとゲーム中の会話シーンがなくなります"},
    {OPT_MUSIC_MODE, "BGM ﾓｰﾄﾞ", OPT_MUSIC_MODE, NEVER_LISTED, 1, KEPT_ON_RESET, "ＢＧＭの再生を切り替えます"},
    {OPT_EFFECT_VOLUME, "ｺｳｶｵﾝﾉﾎﾞﾘｭｰﾑ", OPT_EFFECT_VOLUME, ALWAYS_LISTED, 32, KEPT_ON_RESET, "効果音の音量を変更します"},
    {OPT_MUSIC_VOLUME, "BGMﾉﾎﾞﾘｭｰﾑ", OPT_MUSIC_VOLUME, ALWAYS_LISTED, 192, KEPT_ON_RESET, "ＢＧＭの音量を変更します"},
    {OPT_EFFECTS, "ｴﾌｪｸﾄ", OPT_EFFECTS, ALWAYS_LISTED, 1, KEPT_ON_RESET, "取得ボーナス表示や爆風を減らし画面を見やすくします"},
    {OPT_ENEMY_SCORE, "ﾃｷﾉﾄｸﾃﾝ", OPT_ENEMY_SCORE, 5, 0, OFF_ON_RESET, "敵の持つ点数を表示します"},
    {OPT_ENEMY_GAUGE, "ﾃｷﾉﾀｲﾘｮｸｹﾞｰｼﾞ", OPT_ENEMY_GAUGE, 6, 0, OFF_ON_RESET, "敵の体力ゲージを表示します"},
    {OPT_SCREENSHOT, "ｽｸﾘｰﾝｼｮｯﾄ", OPT_SCREENSHOT, 7, 0, OFF_ON_RESET,
     "ボタン６で画面のスクリーンショットをとります640*480で全画面、400*480でゲーム画面のみになります"},
    {OPT_SCORE_TABLE, "ﾄｸﾃﾝﾋｮｳ", OPT_SCORE_TABLE, 8, 0, KEPT_ON_RESET, "ゲーム中、プレイしている面での得点データを表示します"},
    {CONFIG_CONDITIONS, "ｼﾞｮｳｹﾝﾋｮｳｼﾞ", NO_OPTION, 9, 0, KEPT_ON_RESET, "コンフィグ項目の追加条件を表示します"},
    // Stays on after the game data reset although its flag is cleared: offered at the next
    // start until it is set off.
    {OPT_STAGE_SELECT, "ｽﾃｰｼﾞｾﾚｸﾄ", OPT_STAGE_SELECT, 10, 0, KEPT_ON_RESET,
     "ONにするとスタート時にステージセレクトできるようになります#r２面以降から開始するとコンティニュー扱いになりリプレイの保存ができません"},
    {CONFIG_CG_PASSWORD, "ｶｲﾄｳﾊﾟｽﾜｰﾄﾞ", NO_OPTION, 11, 0, KEPT_ON_RESET, "CGの解凍パスワードを表示します"},
    {CONFIG_SOUND_MODE, "ｻｳﾝﾄﾞﾓｰﾄﾞ", NO_OPTION, 12, 0, KEPT_ON_RESET, "サウンドモードに入ります"},
    {CONFIG_KEY_CONFIG, "ｷｰｺﾝﾌｨｸﾞ", NO_OPTION, ALWAYS_LISTED, 0, KEPT_ON_RESET, "使用ボタンの変更を行います"},
    {CONFIG_WINDOW, "ｳｨﾝﾄﾞｳ ﾓｰﾄﾞ", NO_OPTION, ALWAYS_LISTED, 0, KEPT_ON_RESET, "画面をウィンドウモードにします"},
    {CONFIG_FULL_SCREEN, "ﾌﾙｽｸﾘｰﾝﾓｰﾄﾞ", NO_OPTION, ALWAYS_LISTED, 0, KEPT_ON_RESET, "画面をフルスクリーンにします"},
    {CONFIG_DEFAULTS, "ｺﾝﾌｨｸﾞｼｮｷｾｯﾃｲ", NO_OPTION, ALWAYS_LISTED, 0, KEPT_ON_RESET, "コンフィグをデフォルト状態に戻します"},
    {CONFIG_GAME_DATA_RESET, "ｹﾞｰﾑﾃﾞｰﾀﾘｾｯﾄ", NO_OPTION, ALWAYS_LISTED, 0, KEPT_ON_RESET, "プレイ時間やおまけ要素をリセットします"},
    {CONFIG_BACK, "ﾓﾄﾞﾙ", NO_OPTION, ALWAYS_LISTED, 0, KEPT_ON_RESET, "タイトル画面に戻ります"},
    {CONFIG_OPTIONS, "ｵﾌﾟｼｮﾝ", NO_OPTION, ALWAYS_LISTED, 0, KEPT_ON_RESET, "言語などの設定を行います"},
};

// The row of an identifier, or nullptr (13..15 and anything out of range do not exist).
constexpr const ConfigItemRow* config_item(int id) {
  for (const ConfigItemRow& r : CONFIG_ITEMS)
    if (r.id == id) return &r;
  return nullptr;
}

constexpr bool config_items_in_order() {
  int last = -1;
  for (const ConfigItemRow& r : CONFIG_ITEMS) {
    if (r.id <= last || r.id >= CONFIG_ITEM_IDS) return false;
    if (r.option != NO_OPTION && r.option != r.id) return false;
    last = r.id;
  }
  return true;
}
static_assert(config_items_in_order(), "items in identifier order, each editing its own word");

}  // namespace q4
