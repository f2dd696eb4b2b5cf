// System-font text on SDL2_ttf: the full-width help and notice texts.
//
// Rendered lines are kept as textures in a small least-recently-used cache, since the menus
// draw the same help text every frame. Without a usable font the text is silently not drawn.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <list>
#include <string>
#include <unordered_map>

#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "platform/platform_stats.h"
#include "platform/platform_video.h"

namespace q4 {
namespace plat {
namespace {

// A Japanese gothic first; DejaVu at least draws the Latin texts.
constexpr const char* kFontPaths[] = {
    "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf",
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
constexpr int kStartSize = 24;
// A menu page holds up to 32 lines; twice that keeps two pages warm.
constexpr size_t kCacheEntries = 64;

struct Key {
  std::string sjis;
  int size;
  unsigned colour, edge;
  bool operator==(const Key& o) const {
    return size == o.size && colour == o.colour && edge == o.edge && sjis == o.sjis;
  }
};
struct KeyHash {
  size_t operator()(const Key& k) const {
    size_t h = std::hash<std::string>()(k.sjis);
    for (size_t v : {(size_t)k.size, (size_t)k.colour, (size_t)k.edge}) h = h * 1000003u ^ v;
    return h;
  }
};

struct Entry {
  Key key;
  SDL_Texture* texture = nullptr;  // nullptr: the text renders to nothing (e.g. all spaces)
  int w = 0, h = 0;
};

struct Text {
  bool ttf = false;
  TTF_Font* font = nullptr;
  std::string font_path;
  int size = kStartSize;
  std::list<Entry> lru;  // most recent first
  std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index;
  SDL_Renderer* owner = nullptr;  // the renderer the cached textures belong to
  long renders = 0, hits = 0;
};

Text& text() {
  static Text t;
  return t;
}

void drop_cache(bool destroy) {
  Text& t = text();
  if (destroy)
    for (Entry& e : t.lru)
      if (e.texture) SDL_DestroyTexture(e.texture);
  t.lru.clear();
  t.index.clear();
}

SDL_Color rgb(unsigned c) { return SDL_Color{(Uint8)(c >> 16), (Uint8)(c >> 8), (Uint8)c, 255}; }

// The text in its colour over a one-pixel outline in the edge colour; the outline widens the
// image by a pixel on every side.
SDL_Surface* rasterise(const std::string& utf8, unsigned colour, unsigned edge) {
  Text& t = text();
  TTF_SetFontOutline(t.font, 0);
  SDL_Surface* inner = TTF_RenderUTF8_Blended(t.font, utf8.c_str(), rgb(colour));
  if (!inner) return nullptr;
  TTF_SetFontOutline(t.font, 1);
  SDL_Surface* outer = TTF_RenderUTF8_Blended(t.font, utf8.c_str(), rgb(edge));
  TTF_SetFontOutline(t.font, 0);
  if (!outer) return inner;
  SDL_SetSurfaceBlendMode(inner, SDL_BLENDMODE_BLEND);
  SDL_Rect at{1, 1, inner->w, inner->h};
  SDL_BlitSurface(inner, nullptr, outer, &at);
  SDL_FreeSurface(inner);
  return outer;
}

const Entry& cached(SDL_Renderer* r, const char* sjis, unsigned colour, unsigned edge) {
  Text& t = text();
  if (t.owner != r) {
    // Textures of another renderer cannot be drawn (nor destroyed once it is gone).
    drop_cache(false);
    t.owner = r;
  }
  Key key{sjis, t.size, colour & 0xFFFFFF, edge & 0xFFFFFF};
  auto found = t.index.find(key);
  if (found != t.index.end()) {
    ++t.hits;
    t.lru.splice(t.lru.begin(), t.lru, found->second);
    return t.lru.front();
  }
  Entry e;
  e.key = key;
  if (SDL_Surface* surf = rasterise(utf8(sjis), key.colour, key.edge)) {
    ++t.renders;
    e.texture = SDL_CreateTextureFromSurface(r, surf);
    e.w = surf->w;
    e.h = surf->h;
    SDL_FreeSurface(surf);
  }
  if (t.lru.size() >= kCacheEntries) {
    Entry& old = t.lru.back();
    if (old.texture) SDL_DestroyTexture(old.texture);
    t.index.erase(old.key);
    t.lru.pop_back();
  }
  t.lru.push_front(std::move(e));
  t.index.emplace(t.lru.front().key, t.lru.begin());
  return t.lru.front();
}

}  // namespace

int text_init() {
  Text& t = text();
  t.size = kStartSize;
  t.renders = t.hits = 0;
  t.owner = nullptr;
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "text: no font engine (%s); system text will not show\n", TTF_GetError());
    return 0;  // the game is playable without its help texts
  }
  t.ttf = true;
  for (const char* path : kFontPaths) {
    t.font = TTF_OpenFont(path, t.size);
    if (t.font) {
      t.font_path = path;
      break;
    }
  }
  if (!t.font) std::fprintf(stderr, "text: no system font found; system text will not show\n");
  return 0;
}

void text_shutdown() {
  Text& t = text();
  drop_cache(t.owner != nullptr);
  t.owner = nullptr;
  if (t.font) TTF_CloseFont(t.font);
  t.font = nullptr;
  t.font_path.clear();
  if (t.ttf) TTF_Quit();
  t.ttf = false;
}

TextStats text_stats() {
  const Text& t = text();
  return TextStats{t.font_path, (int)t.lru.size(), t.renders, t.hits};
}

}  // namespace plat

int SetTextSize(int pixels) {
  plat::Text& t = plat::text();
  const int size = std::clamp(pixels, 1, 256);
  if (size == t.size) return 0;
  t.size = size;
  if (t.font && TTF_SetFontSize(t.font, size) != 0) return -1;
  return 0;
}

// The top of the line box is at y.
int DrawSystemText(int x, int y, const char* text, unsigned colour, unsigned edge_colour) {
  const plat::BlendState& b = plat::blend_state();
  if (plat::note_each_draw()) {
    headless::DrawRecord rec = plat::record_of(headless::DrawRecord::Text, -1, x, y);
    rec.text = text ? text : "";
    rec.colour = colour;
    rec.edge_colour = edge_colour;
    rec.size = plat::text().size;
    plat::note_draw(rec);
  } else {
    plat::count_draw(headless::DrawRecord::Text);
  }

  SDL_Renderer* r = plat::renderer();
  if (!r || !plat::text().font || !text || !*text) return 0;
  plat::flush_batch();
  const plat::Entry& e = plat::cached(r, text, colour, edge_colour);
  if (!e.texture) return 0;
  SDL_SetTextureBlendMode(e.texture, b.mode == BLEND_ADD ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  SDL_SetTextureAlphaMod(e.texture, b.mode == BLEND_NONE ? 255 : (Uint8)std::clamp(b.param, 0, 255));
  SDL_SetTextureColorMod(e.texture, (Uint8)b.tint_r, (Uint8)b.tint_g, (Uint8)b.tint_b);
  // The outline reaches a pixel beyond the letters on each side.
  SDL_Rect dst{x - 1, y - 1, e.w, e.h};
  SDL_RenderCopy(r, e.texture, nullptr, &dst);
  return 0;
}

}  // namespace q4
