#include "art.h"
namespace q4::assets {
void register_picture_generators() {}
}
