// A part's place on the craft that carries it, as the stages' shared mount tables give it.
// Pure data: no includes, nothing but constants.
#pragma once

namespace q4::parts {

struct PartMount {
  int type;           // the part's type, which is also its picture set
  int carrier;        // the type it sits on
  int child_index;    // which of the carrier's children it is; -1: any
  int carrier_index;  // the carrier's own child index, for parts whose place depends on it; -1: any
  int dx, dy;         // pixels from the carrier's centre, x right and y down, nose down
  const char* name;
};

// A part's mount: the first row of `table` for the type, its child index and its carrier's
// child index (-1 on either side matches any); nullptr when there is none.
template <int N>
constexpr const PartMount* find_mount(const PartMount (&table)[N], int type, int child_index,
                                      int carrier_index = -1) {
  for (const PartMount& m : table)
    if (m.type == type && (m.child_index < 0 || child_index < 0 || m.child_index == child_index) &&
        (m.carrier_index < 0 || carrier_index < 0 || m.carrier_index == carrier_index))
      return &m;
  return nullptr;
}

}  // namespace q4::parts
