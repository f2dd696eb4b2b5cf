// The window, the 640 x 480 back buffer, sprites and their batched drawing.
//
// On a graphics card the game draws into a 640 x 480 target texture and sprites are batched: a
// run of draws sharing texture, blend and tint becomes one SDL_RenderGeometry call. Without one
// the back buffer is a 640 x 480 surface in memory: sprites are blended into it by our own
// rasteriser (platform_raster.cpp), lines and system text by an SDL software renderer drawing
// on the same surface, and FlipScreen uploads it once to a streaming texture of the window.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/catalogue.h"
#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "platform/platform_raster.h"
#include "platform/platform_video.h"

namespace q4 {
namespace plat {
void end_batch();
namespace {

constexpr int kScreenW = 640, kScreenH = 480;
// What GetVideoMemory reports as the whole: a budget for the game's textures, well above what
// the game loads at once and well below any card that runs it.
constexpr long long kVideoBudget = 256LL * 1024 * 1024;
constexpr int kMaxBatchSprites = 4096;

// One loaded picture, shared by every sprite cut from it.
struct Image {
  SDL_Surface* pixels = nullptr;  // ARGB8888; kept for textures made later and for headless use
  bool has_alpha = false;         // per-pixel alpha from the file; otherwise black is transparent
  bool fully_opaque = false;      // the transparent and the opaque texture would be the same
  SDL_Texture* tex[2] = {};       // [0] with transparency, [1] opaque
  // The same two for the software path: pre-multiplied ARGB, made on first use.
  std::vector<Uint32> raster[2];
  int refs = 0;
};

struct Sprite {
  int image = -1;  // index into images; -1 = free slot
  SDL_Rect rect{};
  int generation = 0;
  // The part of rect that is not clear in the transparent copy (software path; w < 0: not
  // worked out yet). Blending the clear border changes nothing, so it is not drawn.
  SDL_Rect solid{0, 0, -1, -1};
};

struct BatchKey {
  int image = -1;
  int variant = 0;
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_Color colour{};
  bool operator==(const BatchKey& o) const {
    return image == o.image && variant == o.variant && blend == o.blend &&
           colour.r == o.colour.r && colour.g == o.colour.g && colour.b == o.colour.b &&
           colour.a == o.colour.a;
  }
};

struct Video {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;     // draws the back buffer
  SDL_Renderer* screen = nullptr;       // shows it in the window (renderer itself on a card)
  SDL_Texture* target = nullptr;        // the back buffer on a card; its upload copy otherwise
  SDL_Surface* offscreen = nullptr;     // the back buffer in memory (software path)
  bool video_subsystem = false;
  bool front_buffer = true;             // drawing "on the visible screen" until told otherwise
  bool front_dirty = false;
  bool must_present = true;             // the window needs the picture again (exposed, resized)
  uint64_t shown_signature = 0;         // of the picture in the window now
  SDL_Rect clip{0, 0, kScreenW, kScreenH};
  BlendState blend;
  std::vector<Image*> images;
  std::vector<Sprite> sprites;
  int first_free = 0;  // every sprite slot below this one is in use
  long long texture_bytes = 0;
  bool software = false;              // sprites go through our rasteriser into offscreen
  std::unique_ptr<raster::Painter> painter;  // ...recorded, drawn when the frame is needed
  // current batch
  BatchKey key;
  int batch_sprites = 0;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
};

// Never destroyed: textures must not be freed by static destructors after SDL is gone.
Video& v() {
  static Video* video = new Video;
  return *video;
}

// ---- images and sprites ----

constexpr int kIndexBits = 20;
constexpr int kIndexMask = (1 << kIndexBits) - 1;

int handle_of(int index) { return (v().sprites[index].generation & 0x3FF) << kIndexBits | index; }

Sprite* sprite_of(int handle) {
  if (handle < 0) return nullptr;
  int index = handle & kIndexMask;
  auto& s = v().sprites;
  if (index >= (int)s.size() || s[index].image < 0) return nullptr;
  if ((s[index].generation & 0x3FF) != (handle >> kIndexBits)) return nullptr;
  return &s[index];
}

void destroy_textures(Image* img) {
  for (SDL_Texture*& t : img->tex) {
    if (!t) continue;
    SDL_DestroyTexture(t);
    v().texture_bytes -= (long long)img->pixels->w * img->pixels->h * 4;
    t = nullptr;
  }
  for (std::vector<Uint32>& copy : img->raster) {
    if (copy.empty()) continue;
    v().texture_bytes -= (long long)copy.size() * 4;
    copy = std::vector<Uint32>();
  }
}

// The pixel a variant draws: opaque copies force alpha, colour-keyed pictures lose their black.
inline Uint32 variant_pixel(const Image* img, int variant, Uint32 p) {
  if (variant == 1) return p | 0xFF000000u;
  if (!img->has_alpha) return (p & 0x00FFFFFFu) ? (p | 0xFF000000u) : 0;
  return p;
}

// Copies the pixels with the alpha this variant needs.
SDL_Texture* make_texture(Image* img, int variant) {
  SDL_Renderer* r = v().renderer;
  SDL_Surface* src = img->pixels;
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     src->w, src->h);
  if (!t) return nullptr;
  std::vector<Uint32> buf((size_t)src->w * src->h);
  for (int y = 0; y < src->h; ++y) {
    const Uint32* row = (const Uint32*)((const Uint8*)src->pixels + (size_t)y * src->pitch);
    Uint32* out = &buf[(size_t)y * src->w];
    for (int x = 0; x < src->w; ++x) {
      out[x] = variant_pixel(img, variant, row[x]);
    }
  }
  SDL_UpdateTexture(t, nullptr, buf.data(), src->w * 4);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  v().texture_bytes += (long long)src->w * src->h * 4;
  return t;
}

SDL_Texture* texture_of(Image* img, int variant) {
  if (img->fully_opaque) variant = 0;
  if (!img->tex[variant] && v().renderer) img->tex[variant] = make_texture(img, variant);
  return img->tex[variant];
}

// The software path's copy of a variant, pre-multiplied for blending; counted like a texture.
const std::vector<Uint32>& raster_of(Image* img, int variant) {
  if (img->fully_opaque) variant = 0;
  std::vector<Uint32>& copy = img->raster[variant];
  if (copy.empty()) {
    const SDL_Surface* src = img->pixels;
    copy.resize((size_t)src->w * src->h);
    for (int y = 0; y < src->h; ++y) {
      const Uint32* row = (const Uint32*)((const Uint8*)src->pixels + (size_t)y * src->pitch);
      Uint32* out = &copy[(size_t)y * src->w];
      for (int x = 0; x < src->w; ++x) {
        const Uint32 p = variant_pixel(img, variant, row[x]), a = p >> 24;
        if (a == 255 || a == 0) {
          out[x] = a ? p : 0;
          continue;
        }
        auto pre = [a](Uint32 c) { return (c * a + 127) / 255; };
        out[x] = a << 24 | pre(p >> 16 & 255) << 16 | pre(p >> 8 & 255) << 8 | pre(p & 255);
      }
    }
    v().texture_bytes += (long long)copy.size() * 4;
  }
  return copy;
}

// Where a picture's first use makes its pixels ready for drawing, on either path.
void prepare(Image* img) {
  if (v().software)
    raster_of(img, 0);
  else
    texture_of(img, 0);
}

void release_image(int index) {
  Image* img = v().images[index];
  if (--img->refs > 0) return;
  destroy_textures(img);
  SDL_FreeSurface(img->pixels);
  delete img;
  v().images[index] = nullptr;
}

int new_sprite(int image, SDL_Rect rect) {
  auto& s = v().sprites;
  int index = -1;
  // The lowest free slot, as always; the gauges cut a sprite or two every frame, among
  // thousands of loaded ones.
  for (int i = v().first_free; i < (int)s.size(); ++i)
    if (s[i].image < 0) {
      index = i;
      break;
    }
  if (index < 0) {
    if ((int)s.size() > kIndexMask) return -1;
    s.push_back({});
    index = (int)s.size() - 1;
  }
  v().first_free = index + 1;
  s[index].image = image;
  s[index].rect = rect;
  s[index].solid = SDL_Rect{0, 0, -1, -1};
  ++v().images[image]->refs;
  return handle_of(index);
}

bool file_has_alpha(SDL_Surface* loaded) {
  return loaded->format->Amask != 0 || SDL_ISPIXELFORMAT_ALPHA(loaded->format->format);
}

// Loads a BMP into a new image slot; -1 when the file is missing or unreadable.
int load_image(const char* file) {
  SDL_Surface* loaded = SDL_LoadBMP(resolve(localized_file(file).c_str()).c_str());
  if (!loaded) return -1;
  bool alpha = file_has_alpha(loaded);
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!argb) return -1;
  auto* img = new Image;
  img->pixels = argb;
  img->has_alpha = alpha;
  bool opaque = true;
  for (int y = 0; y < argb->h && opaque; ++y) {
    const Uint32* row = (const Uint32*)((const Uint8*)argb->pixels + (size_t)y * argb->pitch);
    for (int x = 0; x < argb->w; ++x) {
      Uint32 p = row[x];
      if (alpha ? (p >> 24) != 0xFF : (p & 0x00FFFFFFu) == 0) {
        opaque = false;
        break;
      }
    }
  }
  img->fully_opaque = opaque;
  auto& imgs = v().images;
  for (int i = 0; i < (int)imgs.size(); ++i)
    if (!imgs[i]) {
      imgs[i] = img;
      return i;
    }
  imgs.push_back(img);
  return (int)imgs.size() - 1;
}

// An image with no sprite yet is dropped again.
void drop_if_unused(int image) {
  if (v().images[image] && v().images[image]->refs == 0) {
    ++v().images[image]->refs;
    release_image(image);
  }
}

// ---- presenting ----

void present(bool flip = false) {
  Video& s = v();
  if (!s.window || !s.screen || !s.target) return;
  flush_batch();
  if (flip) {
    // A frame that drew exactly what the window shows already is not sent again.
    uint64_t signature = take_frame_signature();
    if (!s.must_present && signature == s.shown_signature) return;
    s.shown_signature = signature;
    s.must_present = false;
  } else {
    s.must_present = true;
  }
  SDL_Renderer* r = s.screen;
  if (s.software) {
    SDL_RenderFlush(s.renderer);  // lines and text still queued for the back buffer
    SDL_UpdateTexture(s.target, nullptr, s.offscreen->pixels, s.offscreen->pitch);
  } else {
    SDL_SetRenderTarget(r, nullptr);
  }
  int ow = 0, oh = 0;  // of the window now, not of the back buffer
  SDL_GetRendererOutputSize(r, &ow, &oh);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  if (ow > 0 && oh > 0) {
    double scale = std::min((double)ow / kScreenW, (double)oh / kScreenH);
    int w = (int)std::lround(kScreenW * scale), h = (int)std::lround(kScreenH * scale);
    SDL_Rect dst{(ow - w) / 2, (oh - h) / 2, w, h};
    // Whole multiples stay crisp; anything between is smoothed rather than uneven.
    bool whole = std::fabs(scale - std::round(scale)) < 1e-6;
    SDL_SetTextureScaleMode(s.target, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_RenderCopy(r, s.target, nullptr, &dst);
  }
  SDL_RenderPresent(r);
  if (!s.software) {
    SDL_SetRenderTarget(r, s.target);
    const SDL_Rect& c = s.clip;
    bool full = c.x == 0 && c.y == 0 && c.w == kScreenW && c.h == kScreenH;
    SDL_RenderSetClipRect(r, full ? nullptr : &c);
  }
  s.front_dirty = false;
}

// Draws made "on the visible screen" show at the next chance to present them.
void present_front_if_dirty() {
  if (v().front_buffer && v().front_dirty) present();
}

void mark_drawn() {
  if (v().front_buffer) v().front_dirty = true;
}

// ---- batching ----

SDL_BlendMode sdl_blend(int mode, int transparent) {
  switch (mode) {
    case BLEND_ALPHA: return SDL_BLENDMODE_BLEND;
    case BLEND_ADD: return SDL_BLENDMODE_ADD;
    default: return transparent ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
  }
}

SDL_Color draw_colour() {
  const BlendState& b = v().blend;
  Uint8 alpha = b.mode == BLEND_NONE ? 255 : (Uint8)std::clamp(b.param, 0, 255);
  return SDL_Color{(Uint8)b.tint_r, (Uint8)b.tint_g, (Uint8)b.tint_b, alpha};
}

// Starts or continues the batch for this sprite; false when nothing would be drawn.
bool batch_for(const Sprite& sp, int transparent) {
  Video& s = v();
  Image* img = s.images[sp.image];
  BatchKey k;
  k.image = sp.image;
  k.variant = (transparent || img->fully_opaque) ? 0 : 1;
  k.blend = sdl_blend(s.blend.mode, transparent);
  k.colour = draw_colour();
  if (s.batch_sprites > 0 && !(k == s.key)) end_batch();
  if (s.batch_sprites >= kMaxBatchSprites) end_batch();
  s.key = k;
  ++s.batch_sprites;
  mark_drawn();
  return s.renderer != nullptr;
}

void add_quad(const Sprite& sp, const float (&px)[4], const float (&py)[4], bool mirror) {
  Video& s = v();
  const SDL_Surface* surf = s.images[sp.image]->pixels;
  float u0 = (float)sp.rect.x / surf->w, u1 = (float)(sp.rect.x + sp.rect.w) / surf->w;
  float v0 = (float)sp.rect.y / surf->h, v1 = (float)(sp.rect.y + sp.rect.h) / surf->h;
  if (mirror) std::swap(u0, u1);
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  int base = (int)s.vertices.size();
  for (int i = 0; i < 4; ++i)
    s.vertices.push_back(SDL_Vertex{{px[i], py[i]}, s.key.colour, {us[i], vs[i]}});
  for (int i : {0, 1, 2, 0, 2, 3}) s.indices.push_back(base + i);
}

// ---- the software path ----

raster::Target raster_target() {
  const Video& s = v();
  const SDL_Rect& c = s.clip;
  return raster::Target{(Uint32*)s.offscreen->pixels, s.offscreen->pitch / 4, c.x, c.y,
                        c.x + c.w, c.y + c.h};
}

// The smallest rectangle of the sprite holding every pixel that is not clear.
SDL_Rect solid_part(const Uint32* px, int pitch, int w, int h) {
  int x1 = w, y1 = h, x2 = 0, y2 = 0;
  for (int y = 0; y < h; ++y) {
    const Uint32* row = px + (size_t)y * pitch;
    int first = 0;
    while (first < w && row[first] == 0) ++first;
    if (first == w) continue;
    int last = w;
    while (row[last - 1] == 0) --last;
    x1 = std::min(x1, first), x2 = std::max(x2, last);
    y1 = std::min(y1, y), y2 = y + 1;
  }
  if (x1 >= x2) return SDL_Rect{0, 0, 0, 0};
  return SDL_Rect{x1, y1, x2 - x1, y2 - y1};
}

raster::Source raster_source(Sprite& sp) {
  Image* img = v().images[sp.image];
  const int variant = v().key.variant;
  const std::vector<Uint32>& px = raster_of(img, variant);
  const int pitch = img->pixels->w;
  raster::Source src{px.data() + (size_t)sp.rect.y * pitch + sp.rect.x, pitch, sp.rect.w,
                     sp.rect.h};
  if (variant == 0 && !img->fully_opaque) {
    if (sp.solid.w < 0) sp.solid = solid_part(src.pixels, pitch, sp.rect.w, sp.rect.h);
    src.x1 = sp.solid.x, src.y1 = sp.solid.y;
    src.x2 = sp.solid.x + sp.solid.w, src.y2 = sp.solid.y + sp.solid.h;
    if (sp.solid.w == 0) src.x1 = src.x2 = src.y1 = src.y2 = 1;  // all clear: an empty window
  }
  return src;
}

// The current batch's blending as the rasteriser's paint: tint and opacity as factors.
raster::Paint raster_paint() {
  const BatchKey& k = v().key;
  raster::Paint p;
  p.op = k.blend == SDL_BLENDMODE_ADD    ? raster::Op::Add
         : k.blend == SDL_BLENDMODE_NONE ? raster::Op::Copy
                                         : raster::Op::Over;
  const unsigned a = k.colour.a;
  p.mul_a = (uint16_t)a;
  p.mul_r = (uint16_t)((k.colour.r * a + 127) / 255);
  p.mul_g = (uint16_t)((k.colour.g * a + 127) / 255);
  p.mul_b = (uint16_t)((k.colour.b * a + 127) / 255);
  return p;
}

// Mesa's software OpenGL calls itself accelerated, yet draws this game's sprites slower than
// SDL's own software renderer does: there is no graphics card behind it.
bool gl_is_software(SDL_Renderer* r, const SDL_RendererInfo& info) {
  if (std::strncmp(info.name, "opengl", 6) != 0 || !SDL_GL_GetCurrentContext()) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto get_string = (GetString)SDL_GL_GetProcAddress("glGetString");
  const unsigned char* name = get_string ? get_string(0x1F01 /* GL_RENDERER */) : nullptr;
  if (!name) return false;
  std::string n = (const char*)name;
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (n.find(soft) != std::string::npos) return true;
  return false;
}

// Whether the machine has a device a hardware OpenGL driver could use: a DRM node (Mesa's
// drivers, and most others), NVIDIA's own nodes, or WSL's GPU.
bool graphics_device_present() {
  if (DIR* dri = opendir("/dev/dri")) {
    bool found = false;
    while (const dirent* e = readdir(dri))
      if (std::strncmp(e->d_name, "card", 4) == 0 || std::strncmp(e->d_name, "renderD", 7) == 0)
        found = true;
    closedir(dri);
    if (found) return true;
  }
  for (const char* node : {"/dev/nvidiactl", "/dev/nvidia0", "/dev/dxg"})
    if (access(node, F_OK) == 0) return true;
  return false;
}

void destroy_all_textures() {
  for (Image* img : v().images)
    if (img) destroy_textures(img);
}

}  // namespace

// ---- shared with the other platform files ----

SDL_Window* main_window() { return v().window; }
SDL_Renderer* renderer() { return v().renderer; }
const BlendState& blend_state() { return v().blend; }

void flush_batch() {
  end_batch();
  Video& s = v();
  if (s.painter) {
    // Lines and text went through SDL's renderer, which may still hold them queued; they were
    // drawn before the recorded sprites that follow them.
    SDL_RenderFlush(s.renderer);
    s.painter->finish();
  }
}

// Ends the current batch (software path: the sprites stay recorded).
void end_batch() {
  Video& s = v();
  if (s.batch_sprites == 0) return;
  ++mutable_counters().batches;
  if (s.renderer && !s.vertices.empty()) {
    Image* img = s.images[s.key.image];
    SDL_Texture* t = img ? texture_of(img, s.key.variant) : nullptr;
    if (t) {
      SDL_SetTextureBlendMode(t, s.key.blend);
      SDL_RenderGeometry(s.renderer, t, s.vertices.data(), (int)s.vertices.size(),
                         s.indices.data(), (int)s.indices.size());
    }
  }
  s.vertices.clear();
  s.indices.clear();
  s.batch_sprites = 0;
}

// The back buffer in memory, with an SDL software renderer on it for lines and text.
bool make_memory_back_buffer() {
  Video& s = v();
  s.offscreen = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s.offscreen) return false;
  s.renderer = SDL_CreateSoftwareRenderer(s.offscreen);
  if (!s.renderer) {
    SDL_FreeSurface(s.offscreen);
    s.offscreen = nullptr;
    return false;
  }
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  s.software = true;
  s.painter = std::make_unique<raster::Painter>();
  return true;
}

int video_init() {
  Video& s = v();
  Core& c = core();
  s.front_buffer = true;
  s.front_dirty = false;
  s.clip = SDL_Rect{0, 0, kScreenW, kScreenH};
  s.vertices.reserve(kMaxBatchSprites * 4);
  s.indices.reserve(kMaxBatchSprites * 6);
  if (c.headless) {
    if (!c.headless_render) return 0;
    return make_memory_back_buffer() ? 0 : -1;
  }

  // A desktop-sized full screen must not vanish when a message box takes the focus.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (start_video() != 0) return -1;
  s.video_subsystem = true;
  const WindowSettings& ws = c.window;
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
  if (!ws.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (ws.resizable) flags |= SDL_WINDOW_RESIZABLE;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  int w = std::max(1, (int)std::lround(kScreenW * ws.scale));
  int h = std::max(1, (int)std::lround(kScreenH * ws.scale));
  SDL_Rect desk;
  if (!ws.windowed && SDL_GetDisplayBounds(0, &desk) == 0) {
    // Cover the desktop even where no window manager honours the full-screen request.
    x = desk.x, y = desk.y, w = desk.w, h = desk.h;
  }
  s.window = SDL_CreateWindow(ws.title_utf8.c_str(), x, y, w, h, flags);
  if (!s.window) {
    std::fprintf(stderr, "video: %s\n", SDL_GetError());
    video_shutdown();
    return -1;
  }
  // A new window shows nothing yet; from now on each frame's signature is worked out.
  s.must_present = true;
  draw_watch.signing = true;
  take_frame_signature();
  // The accelerated renderer where there is one; it must also draw into textures.
  SDL_RendererInfo info{};
  const bool x11 = std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0;
  // Without a card on X, OpenGL could only be Mesa's software rasteriser, which step 2 below
  // drops anyway: not loading it at all keeps Mesa and LLVM (some 90 MB) out of memory.
  if (!(x11 && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && !graphics_device_present()))
    s.screen = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (s.screen && (SDL_GetRendererInfo(s.screen, &info) != 0 ||
                   !(info.flags & SDL_RENDERER_TARGETTEXTURE))) {
    SDL_DestroyRenderer(s.screen);
    s.screen = nullptr;
  }
  // A driver the player chose by hand is kept as it is.
  if (s.screen && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && gl_is_software(s.screen, info)) {
    SDL_DestroyRenderer(s.screen);
    s.screen = nullptr;
  }
  if (!s.screen) {
    // SDL would put the software renderer's window surface on screen through an OpenGL
    // texture wherever OpenGL exists: on Mesa's software rasteriser that upload cost more than
    // the frame's drawing and loaded Mesa after all. The X server takes the pixels as they are.
    // A setting the player made is kept.
    if (!SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION))
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    s.screen = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    if (s.screen) {
      SDL_GetRendererInfo(s.screen, &info);
      std::fprintf(stderr, "video: no accelerated renderer, drawing with '%s'\n", info.name);
    }
  }
  if (!s.screen) {
    std::fprintf(stderr, "video: %s\n", SDL_GetError());
    video_shutdown();
    return -1;
  }
  // Without a card, the window only shows the frame our own rasteriser drew in memory.
  const bool software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  if (software && !make_memory_back_buffer()) {
    std::fprintf(stderr, "video: %s\n", SDL_GetError());
    video_shutdown();
    return -1;
  }
  if (!software) s.renderer = s.screen;
  s.target = SDL_CreateTexture(s.screen, SDL_PIXELFORMAT_ARGB8888,
                               software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_TARGET,
                               kScreenW, kScreenH);
  if (!s.target) {
    std::fprintf(stderr, "video: %s\n", SDL_GetError());
    video_shutdown();
    return -1;
  }
  s.texture_bytes += (long long)kScreenW * kScreenH * 4;
  if (!software) {
    SDL_SetRenderTarget(s.renderer, s.target);
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
  }
  SDL_ShowWindow(s.window);
  SDL_ShowCursor(ws.windowed ? SDL_ENABLE : SDL_DISABLE);
  present();
  input_start();
  return 0;
}

void video_shutdown() {
  Video& s = v();
  s.vertices.clear();
  s.indices.clear();
  s.batch_sprites = 0;
  DeleteAllSprites(0);
  destroy_all_textures();
  input_stop();
  if (s.target) {
    SDL_DestroyTexture(s.target);
    s.texture_bytes -= (long long)kScreenW * kScreenH * 4;
    s.target = nullptr;
  }
  if (s.renderer && s.renderer != s.screen) SDL_DestroyRenderer(s.renderer);
  s.renderer = nullptr;
  if (s.screen) SDL_DestroyRenderer(s.screen);
  s.screen = nullptr;
  s.software = false;
  s.painter.reset();
  if (s.window) SDL_DestroyWindow(s.window);
  s.window = nullptr;
  draw_watch.signing = false;
  if (s.offscreen) SDL_FreeSurface(s.offscreen);
  s.offscreen = nullptr;
  if (s.video_subsystem) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  s.video_subsystem = false;
}

bool video_pump_events() {
  Video& s = v();
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: open = false; break;
      case SDL_WINDOWEVENT:
        if (s.window && e.window.windowID == SDL_GetWindowID(s.window) &&
            e.window.event == SDL_WINDOWEVENT_CLOSE)
          open = false;
        s.must_present = true;  // exposed, resized, shown again...
        break;
      default: input_event(e); break;
    }
  }
  present_front_if_dirty();
  return open;
}

}  // namespace plat

using plat::core;
using plat::v;

// ---- window ----

int ChangeWindowMode(int windowed) {
  auto& ws = core().window;
  ws.windowed = windowed != 0;
  SDL_Window* w = plat::main_window();
  if (!w) return 0;
  SDL_Rect desk;
  if (!ws.windowed && SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(w)), &desk) == 0) {
    SDL_SetWindowPosition(w, desk.x, desk.y);
    SDL_SetWindowSize(w, desk.w, desk.h);
  }
  if (SDL_SetWindowFullscreen(w, ws.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return -1;
  SDL_ShowCursor(ws.windowed ? SDL_ENABLE : SDL_DISABLE);
  if (ws.windowed) {
    SDL_SetWindowSize(w, std::max(1, (int)std::lround(640 * ws.scale)),
                      std::max(1, (int)std::lround(480 * ws.scale)));
    SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  return 0;
}

int SetWindowTitle(const char* text) {
  core().window.title_utf8 = plat::utf8(text);
  if (SDL_Window* w = plat::main_window()) SDL_SetWindowTitle(w, core().window.title_utf8.c_str());
  return 0;
}

int SetWindowResizable(int flag) {
  core().window.resizable = flag != 0;
  if (SDL_Window* w = plat::main_window()) SDL_SetWindowResizable(w, flag ? SDL_TRUE : SDL_FALSE);
  return 0;
}

int SetWindowScale(double scale) {
  if (!(scale > 0.0) || scale > 16.0) return -1;
  auto& ws = core().window;
  ws.scale = scale;
  SDL_Window* w = plat::main_window();
  if (w && ws.windowed)
    SDL_SetWindowSize(w, std::max(1, (int)std::lround(640 * scale)),
                      std::max(1, (int)std::lround(480 * scale)));
  return 0;
}

int GetVideoMemory(int* total_bytes, int* free_bytes) {
  long long used = v().texture_bytes;
  if (total_bytes) *total_bytes = (int)plat::kVideoBudget;
  if (free_bytes) *free_bytes = (int)std::max(0LL, plat::kVideoBudget - used);
  return 0;
}

// ---- images ----

int LoadSprite(const char* file, int) {
  plat::present_front_if_dirty();
  int image = plat::load_image(file);
  if (image < 0) return -1;
  plat::Image* img = v().images[image];
  int h = plat::new_sprite(image, SDL_Rect{0, 0, img->pixels->w, img->pixels->h});
  plat::drop_if_unused(image);
  if (h >= 0) plat::prepare(img);
  return h;
}

int LoadSpriteSheet(const char* file, int total, int columns, int rows, int cell_w, int cell_h,
                    int* out_handles, int) {
  plat::present_front_if_dirty();
  if (!out_handles || total <= 0 || columns <= 0 || rows <= 0 || cell_w <= 0 || cell_h <= 0 ||
      total > columns * rows)
    return -1;
  int image = plat::load_image(file);
  if (image < 0) return -1;
  plat::Image* img = v().images[image];
  if (columns * cell_w > img->pixels->w || rows * cell_h > img->pixels->h) {
    plat::drop_if_unused(image);
    return -1;
  }
  for (int i = 0; i < total; ++i) {
    SDL_Rect r{(i % columns) * cell_w, (i / columns) * cell_h, cell_w, cell_h};
    out_handles[i] = plat::new_sprite(image, r);
    if (out_handles[i] < 0) {
      for (int j = 0; j < i; ++j) DeleteSprite(out_handles[j]);
      for (int j = 0; j < total; ++j) out_handles[j] = -1;
      plat::drop_if_unused(image);
      return -1;
    }
  }
  plat::prepare(img);
  return 0;
}

int MakeSubSprite(int x, int y, int width, int height, int source) {
  plat::Sprite* src = plat::sprite_of(source);
  if (!src || width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > src->rect.w ||
      y + height > src->rect.h)
    return -1;
  SDL_Rect r{src->rect.x + x, src->rect.y + y, width, height};
  return plat::new_sprite(src->image, r);
}

int DeleteSprite(int handle, int) {
  plat::Sprite* sp = plat::sprite_of(handle);
  if (!sp) return -1;
  plat::flush_batch();  // the batch may still point at this texture
  int image = sp->image;
  sp->image = -1;
  ++sp->generation;
  const int index = handle & plat::kIndexMask;
  if (index < v().first_free) v().first_free = index;
  plat::release_image(image);
  return 0;
}

int DeleteAllSprites(int) {
  plat::flush_batch();
  auto& s = v().sprites;
  for (int i = 0; i < (int)s.size(); ++i)
    if (s[i].image >= 0) DeleteSprite(plat::handle_of(i));
  return 0;
}

// Large pictures stay one texture; there is nothing to split.
int SetSplitTextures(int) { return 0; }

int GetSpriteSize(int handle, int* width, int* height) {
  plat::Sprite* sp = plat::sprite_of(handle);
  if (!sp) return -1;
  if (width) *width = sp->rect.w;
  if (height) *height = sp->rect.h;
  return 0;
}

// ---- drawing ----

int ClearScreen() {
  plat::flush_batch();
  plat::mix_frame_signature("clear", 5);
  ++plat::mutable_counters().clears;
  if (SDL_Renderer* r = plat::renderer()) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    if (auto& s = v(); s.painter) {
      // Not SDL's fill: it writes past the caches, and the sprites drawn next would read every
      // row of the frame back from memory.
      SDL_Surface* o = s.offscreen;
      s.painter->fill({(Uint32*)o->pixels, o->pitch / 4, 0, 0, o->w, o->h},
                      SDL_MapRGBA(o->format, 0, 0, 0, 255));
    } else {
      SDL_RenderClear(r);
    }
  }
  plat::mark_drawn();
  return 0;
}

int SetDrawTarget(int target) {
  if (target != DRAW_BACK_BUFFER && target != DRAW_FRONT_BUFFER) return -1;
  plat::flush_batch();
  bool front = target == DRAW_FRONT_BUFFER;
  if (!front) plat::present_front_if_dirty();
  v().front_buffer = front;
  return 0;
}

int FlipScreen() {
  plat::flush_batch();
  ++plat::mutable_counters().flips;
  plat::present(true);
  // From the first flip on, drawing goes to the back buffer and shows only when flipped.
  v().front_buffer = false;
  headless::call_frame_hook();
  return 0;
}

int SetClipRect(int x1, int y1, int x2, int y2) {
  x1 = std::clamp(x1, 0, 640);
  x2 = std::clamp(x2, 0, 640);
  y1 = std::clamp(y1, 0, 480);
  y2 = std::clamp(y2, 0, 480);
  if (x2 < x1 || y2 < y1) return -1;
  SDL_Rect c{x1, y1, x2 - x1, y2 - y1};
  auto& cur = v().clip;
  if (c.x == cur.x && c.y == cur.y && c.w == cur.w && c.h == cur.h) return 0;
  plat::flush_batch();
  cur = c;
  plat::mix_frame_signature(&c, sizeof c);
  if (SDL_Renderer* r = plat::renderer()) {
    bool full = c.x == 0 && c.y == 0 && c.w == 640 && c.h == 480;
    if (full)
      SDL_RenderSetClipRect(r, nullptr);
    else if (c.w == 0 || c.h == 0) {
      // SDL reads an empty clip rectangle as "no clipping": clip to a spot off screen instead.
      SDL_Rect none{-2, -2, 1, 1};
      SDL_RenderSetClipRect(r, &none);
    } else
      SDL_RenderSetClipRect(r, &c);
  }
  return 0;
}

int SetBlendMode(int mode, int param) {
  if (mode != BLEND_NONE && mode != BLEND_ALPHA && mode != BLEND_ADD) return -1;
  auto& b = v().blend;
  b.mode = mode;
  b.param = std::clamp(param, 0, 255);
  return 0;
}

int SetDrawTint(int r, int g, int b) {
  auto& s = v().blend;
  s.tint_r = std::clamp(r, 0, 255);
  s.tint_g = std::clamp(g, 0, 255);
  s.tint_b = std::clamp(b, 0, 255);
  return 0;
}

int DrawSprite(int x, int y, int handle, int transparent) {
  if (plat::note_each_draw())
    plat::note_draw(plat::record_of(headless::DrawRecord::Sprite, handle, x, y));
  else
    plat::count_draw(headless::DrawRecord::Sprite);
  plat::Sprite* sp = plat::sprite_of(handle);
  if (!sp) return -1;
  if (!plat::batch_for(*sp, transparent)) return 0;
  if (v().software) {
    v().painter->upright(plat::raster_target(), plat::raster_source(*sp), x, y,
                         plat::raster_paint());
    return 0;
  }
  float x0 = (float)x, y0 = (float)y, x1 = x0 + sp->rect.w, y1 = y0 + sp->rect.h;
  const float px[4] = {x0, x1, x1, x0}, py[4] = {y0, y0, y1, y1};
  plat::add_quad(*sp, px, py, false);
  return 0;
}

int DrawSpriteRotated(int cx, int cy, double scale, double angle, int handle, int transparent,
                      int mirror) {
  if (plat::note_each_draw()) {
    auto rec = plat::record_of(headless::DrawRecord::Rotated, handle, cx, cy);
    rec.scale = scale;
    rec.angle = angle;
    rec.mirror = mirror;
    plat::note_draw(rec);
  } else {
    plat::count_draw(headless::DrawRecord::Rotated);
  }
  plat::Sprite* sp = plat::sprite_of(handle);
  if (!sp) return -1;
  if (!plat::batch_for(*sp, transparent)) return 0;
  if (v().software) {
    const plat::raster::Source src = plat::raster_source(*sp);
    // Upright and unscaled is the common case and a straight copy of rows; the top left that
    // puts the centre where the exact mapping would.
    if (scale == 1.0 && !mirror && std::fabs(std::sin(angle)) < 1e-9 && std::cos(angle) > 0) {
      const int x = (int)std::ceil(cx - sp->rect.w * 0.5 - 0.5);
      const int y = (int)std::ceil(cy - sp->rect.h * 0.5 - 0.5);
      v().painter->upright(plat::raster_target(), src, x, y, plat::raster_paint());
    } else {
      v().painter->turned(plat::raster_target(), src, cx, cy, scale, angle, mirror != 0,
                          plat::raster_paint());
    }
    return 0;
  }
  double hw = sp->rect.w * scale * 0.5, hh = sp->rect.h * scale * 0.5;
  double c = std::cos(angle), s = std::sin(angle);
  const double lx[4] = {-hw, hw, hw, -hw}, ly[4] = {-hh, -hh, hh, hh};
  float px[4], py[4];
  for (int i = 0; i < 4; ++i) {
    px[i] = (float)(cx + lx[i] * c - ly[i] * s);
    py[i] = (float)(cy + lx[i] * s + ly[i] * c);
  }
  plat::add_quad(*sp, px, py, mirror != 0);
  return 0;
}

int DrawLineSegment(int x1, int y1, int x2, int y2, unsigned colour, int thickness) {
  if (plat::note_each_draw()) {
    auto rec = plat::record_of(headless::DrawRecord::Line, -1, x1, y1);
    rec.x2 = x2;
    rec.y2 = y2;
    rec.colour = colour;
    rec.size = thickness;
    plat::note_draw(rec);
  } else {
    plat::count_draw(headless::DrawRecord::Line);
  }
  plat::flush_batch();
  plat::mark_drawn();
  SDL_Renderer* r = plat::renderer();
  if (!r) return 0;
  const auto& b = v().blend;
  SDL_Color col{(Uint8)(((colour >> 16) & 255) * b.tint_r / 255),
                (Uint8)(((colour >> 8) & 255) * b.tint_g / 255),
                (Uint8)((colour & 255) * b.tint_b / 255), plat::draw_colour().a};
  SDL_BlendMode bm = b.mode == BLEND_ADD ? SDL_BLENDMODE_ADD
                     : b.mode == BLEND_ALPHA ? SDL_BLENDMODE_BLEND
                                             : SDL_BLENDMODE_NONE;
  SDL_SetRenderDrawBlendMode(r, bm);
  SDL_SetRenderDrawColor(r, col.r, col.g, col.b, col.a);
  if (thickness <= 1) {
    SDL_RenderDrawLine(r, x1, y1, x2, y2);
  } else {
    // A thick line is a quad along the segment.
    double dx = x2 - x1, dy = y2 - y1, len = std::sqrt(dx * dx + dy * dy);
    if (len < 1e-9) {
      SDL_FRect dot{x1 - thickness * 0.5f, y1 - thickness * 0.5f, (float)thickness, (float)thickness};
      SDL_RenderFillRectF(r, &dot);
    } else {
      float nx = (float)(-dy / len * thickness * 0.5), ny = (float)(dx / len * thickness * 0.5);
      SDL_Vertex q[4] = {{{x1 + nx, y1 + ny}, col, {0, 0}}, {{x2 + nx, y2 + ny}, col, {0, 0}},
                         {{x2 - nx, y2 - ny}, col, {0, 0}}, {{x1 - nx, y1 - ny}, col, {0, 0}}};
      const int idx[6] = {0, 1, 2, 0, 2, 3};
      SDL_RenderGeometry(r, nullptr, q, 4, idx, 6);
    }
  }
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  return 0;
}

int SaveScreenRegion(int x1, int y1, int x2, int y2, const char* file, int, int, int) {
  SDL_Renderer* r = plat::renderer();
  if (!r || !file) return -1;
  plat::flush_batch();
  x1 = std::clamp(x1, 0, 640);
  x2 = std::clamp(x2, 0, 640);
  y1 = std::clamp(y1, 0, 480);
  y2 = std::clamp(y2, 0, 480);
  if (x2 <= x1 || y2 <= y1) return -1;
  SDL_Rect rect{x1, y1, x2 - x1, y2 - y1};
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, rect.w, rect.h, 24, SDL_PIXELFORMAT_BGR24);
  if (!shot) return -1;
  int rc = SDL_RenderReadPixels(r, &rect, SDL_PIXELFORMAT_BGR24, shot->pixels, shot->pitch);
  if (rc == 0) rc = SDL_SaveBMP(shot, plat::resolve(file).c_str());
  SDL_FreeSurface(shot);
  return rc == 0 ? 0 : -1;
}

namespace headless {
int pixel(int x, int y) {
  plat::flush_batch();
  auto& s = v();
  if (!s.offscreen || !s.renderer || x < 0 || y < 0 || x >= 640 || y >= 480) return -1;
  SDL_RenderFlush(s.renderer);
  const Uint8* row = (const Uint8*)s.offscreen->pixels + (size_t)y * s.offscreen->pitch;
  return (int)(((const Uint32*)row)[x] & 0xFFFFFFu);
}

bool copy_pixels(std::vector<unsigned>& out) {
  plat::flush_batch();
  auto& s = v();
  if (!s.offscreen || !s.renderer) return false;
  SDL_RenderFlush(s.renderer);
  out.resize((size_t)640 * 480);
  for (int y = 0; y < 480; ++y) {
    const Uint32* row = (const Uint32*)((const Uint8*)s.offscreen->pixels + (size_t)y * s.offscreen->pitch);
    for (int x = 0; x < 640; ++x) out[(size_t)y * 640 + x] = row[x] & 0xFFFFFFu;
  }
  return true;
}
}  // namespace headless

}  // namespace q4
