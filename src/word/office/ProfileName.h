#pragma once

// Folioset's own offices keep their profiles in folders whose names start with this, which is
// how they are told apart from an office the user has open.

namespace folioset::word::office {

inline constexpr const char* kProfilePrefix = "folioset-office-";

} // namespace folioset::word::office
