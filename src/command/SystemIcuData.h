#pragma once

namespace orvik {

// Points ICU, linked statically into this program without its data, at the data of the system's
// shared ICU data library. The library is mapped read-only, so its pages are the ones every other
// ICU user on the desktop already shares, and nothing is copied or relocated at start. Returns
// whether ICU accepted the data; without it, what needs locale data (collation, number formats)
// falls back to ICU's root behaviour. Call once, before the first ICU call. Main thread.
bool useSystemIcuData();

}  // namespace orvik
