#include "art.h"
namespace q4::assets {
void register_ui_generators() {}
}
