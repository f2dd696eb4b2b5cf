/*
 * Runs the in-stage overlays out of one fixed pool of 32 records. announce and show_line claim a
 * free record and seed it, update_messages steps each active record once a frame by its kind, and
 * draw_messages draws them. Positions are kept at 1024 units per pixel, with y drawn from the top
 * and x drawn 320 pixels to the right of its value. A record frees itself by clearing active when
 * its motion ends, so no caller ever releases one. A dialogue panel's resting step is where the
 * game is put on hold.
 */
#include "enemy/dialogue.h"

#include <cstring>

#include "base/globals.h"
#include "base/mathutil.h"
#include "base/options.h"
#include "base/sound.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "world/assets.h"
#include "world/pools.h"
#include "world/stage_loop.h"
#include "world/stats.h"

namespace q4 {

// reset_messages wipes every record and free_record wipes each one it hands out, so no field of an
// earlier overlay survives into a new one.
MessageRecord message_pool[MESSAGE_RECORDS];

namespace {
// Sub-pixel units per pixel for every position and speed in a record.
constexpr int PX = 1024;

// The first record not in use; nullptr when all 32 are (the new overlay is dropped).
MessageRecord* free_record() {
  // Takes the lowest-numbered inactive record, so records are stepped and drawn in slot order, not
  // in the order they were created.
  for (MessageRecord& m : message_pool)
    if (m.active == 0) {
      m = MessageRecord{};
      return &m;
    }
  return nullptr;
}

// A warning-strip record: the upper row (mirror 1) moves right and the lower row moves left, 4
// pixels a frame each.
void strip_step(MessageRecord& m) {
  const bool upper = m.mirror == 1;
  m.x += upper ? 4 * PX : -4 * PX;
  // Each row is an endless belt 960 pixels round (the lower row starts far left of it).
  while (upper && m.x > 360 * PX) m.x -= 960 * PX;
  while (!upper && m.x < -360 * PX) m.x += 960 * PX;
  // The frame flips between 0 and 1 every 8 frames of age.
  m.frame = (m.age % 16) / 8;
  // Fades in over the first 32 frames (32 steps of 8 reach the 255 cap) and fades out from age
  // 241, reaching 0 about 32 frames later. The record stays active but invisible until the step
  // that raises age to 361 frees it.
  if (m.age < 32) m.alpha = clamp(0, m.alpha + 8, 255);
  if (m.age > 240) m.alpha = clamp(0, m.alpha - 8, 255);
  m.age += 1;
  if (m.age > 360) m.active = 0;
}

// A cut-in picture waits `wait` frames, then slides in from 360 pixels right with its leftward
// speed growing 512 units a frame. It stops at x 0, holds about 60 frames, then slides on out with
// the same acceleration and frees itself past 360 pixels left.
void picture_step(MessageRecord& m) {
  switch (m.step) {
    case 0:
      if (--m.wait <= 0) {
        m.step = 1;
        m.wait = 0;
      }
      break;
    case 1:
      m.vx -= 512;
      m.x += m.vx;
      // From x 360 * 1024 with vx starting at 0, after n frames x has fallen by 512 * n * (n + 1)
      // / 2. That first passes 368640 at n = 38, so the slide in takes 38 frames.
      if (m.x < 0) {
        m.x = 0;
        m.vx = 0;
        play_effect(SLOT_MESSAGE_STOP);
        m.step = 2;
        m.wait = 0;
      }
      break;
    case 2:
      if (++m.wait > 60) m.step = 3;
      break;
    default:
      m.vx -= 512;
      m.x += m.vx;
      if (m.x < -360 * PX) m.active = 0;
      break;
  }
}

// A dialogue panel flies toward target_y, accelerating 512 units a frame in direction dir while it
// grows and turns. It then rests, and finally spins, shrinks and fades as it accelerates back the
// way it came.
void panel_step(MessageRecord& m) {
  // Step 0 only marks a fresh panel; the panel starts moving on the same frame.
  if (m.step == 0) m.step = 1;
  switch (m.step) {
    case 1:
      m.vy += m.dir * 512;
      m.y += m.vy;
      // Scale reaches full size after 16 frames. Spin climbs 32 a frame and stops at 1023, one
      // unit short of a whole turn, which panel_shows_words counts as square.
      m.spin = clamp(0, m.spin + 32, 1023);
      m.scale = clamp(0, m.scale + 4096, 65536);
      m.wait += 1;
      // Stops once y has passed target_y in direction dir; multiplying both sides by dir (+1 or
      // -1) flips the comparison for a rising panel. From above, the panel starts at -312 pixels
      // with target 0, and its drop of 512 * n * (n + 1) / 2 first passes 319488 at n = 35.
      if ((long long)m.target_y * m.dir < (long long)m.y * m.dir) {
        play_effect(SLOT_MESSAGE_STOP);
        m.vy = 0;
        m.wait = 0;
        m.step = 2;
      }
      break;
    case 2:
      // Only the first frame of rest (wait still 0 from the step change) puts the hold in place,
      // and a replay being played back never holds.
      if (m.wait == 0 && !replay_playback) {
        // The world stands until the player lets go of every button and presses one.
        GameStats[PAUSED] = 1;
        GameStats[PAUSE_RELEASE] = 1;
        GameStats[PAUSE_HOLD] = 6;
      }
      // The panel stays in step 2 for five calls; step 3 then counts its own 60 frames from wait
      // 0.
      if (++m.wait > 4) {
        m.step = 3;
        m.wait = 0;
      }
      break;
    default:
      // While leaving, the spin wraps past a whole turn instead of capping, and scale falls to 0
      // in 16 frames. The record frees itself after 60 frames, wherever it is.
      m.spin = wrap_angle(m.spin + 32);
      m.scale = clamp(0, m.scale - 4096, 65536);
      m.alpha = clamp(0, m.alpha - 8, 255);
      m.vy -= m.dir * 1024;
      m.y += m.vy;
      if (++m.wait >= 60) m.active = 0;
      break;
  }
}

// Looks up picture_table by set first, then frame. Any set or frame outside the table yields
// picture 0 instead of an entry.
int picture(int set, int frame) {
  const int i = set * PICTURE_FRAMES + frame;
  return i >= 0 && i < PICTURE_SETS * PICTURE_FRAMES ? picture_table[i] : 0;
}
}  // namespace

// Clears active on every record, so nothing already on screen is stepped or drawn again.
void reset_messages() {
  for (MessageRecord& m : message_pool) m = MessageRecord{};
}

// Mode 0 can leave a partial strip: if the pool fills partway, the records already placed stay and
// the rest are skipped.
void announce(int mode, int pic) {
  if (mode == 0) {
    for (int i = 0; i < 6; ++i) {
      MessageRecord* m = free_record();
      if (!m) return;
      m->kind = MESSAGE_STRIP;
      // Records 0 to 2 form the upper row at x 200, -120 and -440 pixels. Records 3 to 5 start the
      // lower row at -760, -1080 and -1400, which the first strip_step wraps onto the belt at 196,
      // -124 and 516; the last one needs two wraps.
      m->x = (200 - 320 * i) * PX;
      m->y = (i < 3 ? 32 : 448) * PX;
      m->mirror = i < 3 ? 1 : 0;
      m->picture = 0;
      m->alpha = 0;
      m->scale = 65535;
      m->active = 1;
    }
    return;
  }
  // Any mode outside 0 to 3 shows nothing.
  if (mode < 1 || mode > 3) return;
  MessageRecord* m = free_record();
  if (!m) return;
  m->kind = MESSAGE_PICTURE;
  m->x = 360 * PX;
  m->alpha = 255;
  m->scale = 65535;
  m->active = 1;
  // The three picture modes differ only in height and in how long the picture waits before sliding
  // in. Mode 3 always shows frame 2 of set 0 and ignores pic.
  if (mode == 1) {
    m->picture = pic;
    m->y = 128 * PX;
    m->wait = 30;
  } else if (mode == 2) {
    m->picture = pic;
    m->y = 256 * PX;
    m->wait = 45;
  } else {
    m->picture = 0;
    m->frame = 2;
    m->y = 381 * PX;
    m->wait = 60;
  }
}

// The story option only matters when ship kind is 0 or 1. Other kinds go on to the lookup, which
// yields nothing for any character but 0 and 1.
void show_line(int side, int line) {
  const int ship = player_pool.kind[0];
  if (config_options[OPT_STORY] == 0 && (ship == 0 || ship == 1)) return;
  const DialogueLine* d = dialogue_line(GameStats[CHARACTER], line);
  if (!d) return;
  MessageRecord* m = free_record();
  if (!m) return;
  m->kind = MESSAGE_PANEL;
  m->x = 0;
  // sign(side) * 496 + 184 gives -312 pixels for side < 0, 680 for side > 0 and 184 for side 0.
  m->y = (sign(side) * 496 + 184) * PX;
  m->active = 1;
  m->alpha = 255;
  m->scale = m->spin = 0;
  m->step = 0;
  for (int r = 0; r < 4; ++r) m->lines[r] = d->rows[r];
  m->face_set = d->face_set;
  m->face_frame = d->face_frame;
  m->face_side = d->face_side;
  m->dir = d->face_side;
  // The direction comes from the line's face_side, not from side. With dir 1 (an opponent's panel)
  // the panel moves down to rest at y 0; with dir -1 (the player's) it moves up to rest at 360
  // pixels (368640 units).
  m->target_y = m->dir == 1 ? 0 : 368640;
}

// Each active record gets exactly one step a frame, and any kind other than strip or picture is
// stepped as a panel.
void update_messages() {
  for (MessageRecord& m : message_pool) {
    if (!m.active) continue;
    if (m.kind == MESSAGE_STRIP)
      strip_step(m);
    else if (m.kind == MESSAGE_PICTURE)
      picture_step(m);
    else
      panel_step(m);
  }
}

// Spin is counted in 1024ths of a turn, so 16 of them is about 5.6 degrees. Scale 60000 of 65536
// is about 92 percent of full size.
bool panel_shows_words(const MessageRecord& m) {
  if (m.step == 2) return true;  // at rest
  const int turn = m.spin & 1023;
  const bool square = turn <= 16 || turn >= 1024 - 16;  // within about 6 degrees
  return m.scale >= 60000 && square;
}

void draw_messages() {
  for (const MessageRecord& m : message_pool) {
    if (!m.active) continue;
    const int sx = m.x / PX + 320, sy = m.y / PX;
    const double scale = m.scale / 65536.0, turn = m.spin * 0.006135;
    // Strips and pictures switch between additive and alpha blending on even and odd replay
    // frames.
    if (m.kind < MESSAGE_PANEL) {
      SetBlendMode(replay_frame % 2 == 0 ? BLEND_ADD : BLEND_ALPHA, m.alpha);
      DrawSpriteRotated(sx, sy, scale, turn, picture(m.picture, m.frame), 1, m.mirror);
      continue;
    }
    // The panel's background is drawn 64 alpha levels fainter than the rest of the panel.
    SetBlendMode(BLEND_ALPHA, clamp(0, m.alpha - 64, 256));
    DrawSpriteRotated(sx, sy + 56, scale, turn, picture(1, 0), 1, 0);
    SetBlendMode(BLEND_ALPHA, m.alpha);
    const unsigned white = MakeColor(255, 255, 255), edge = MakeColor(0, 0, 0);
    // System text neither turns nor shrinks: the rows are shown only while the panel stands
    // nearly square and whole, so a panel spinning in or away takes its words with it.
    const char* rows[4];
    shown_dialogue_rows(m.lines, rows);
    if (panel_shows_words(m))
      for (int r = 0; r < 4; ++r)
        if (rows[r]) DrawSystemText(m.x / PX + 136, sy + 8 + 24 * r, rows[r], white, edge);
    // The world waits on this panel: a mark at its lower right says a button goes on.
    // Drawn, not written, so it reads the same in every language.
    if (m.step == 2 && GameStats[PAUSED] != 0 && user_paused == 0 && replay_playback == 0)
      for (int row = 0; row < 7; ++row)
        DrawLineSegment(sx + 168 + row, sy + 88 + row, sx + 182 - row, sy + 88 + row, row == 0 ? edge : white, 1);
    // The panel's frame goes over the words and the mark, and then the face is drawn. The face is
    // offset 128 pixels against face_side and 120 pixels along it, so an opponent's face
    // (face_side 1) sits at the panel's lower left and the player's at its upper right.
    DrawSpriteRotated(sx, sy + 56, scale, turn, picture(1, 1), 1, 0);
    DrawSpriteRotated(m.x / PX - 128 * m.face_side + 320, sy + 120 * m.face_side + 56, scale, turn,
                      picture(m.face_set, m.face_frame), 1, m.mirror);
  }
  // Leaves the blend state at plain full alpha for whatever is drawn next.
  SetBlendMode(BLEND_ALPHA, 255);
}

}  // namespace q4
