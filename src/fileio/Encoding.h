// The encodings the program reads and writes.
#pragma once

namespace quorvel::fileio {

enum class Encoding { Cp932, Utf8, Utf8Bom };

} // namespace quorvel::fileio
