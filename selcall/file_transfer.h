#pragma once
// Files between stations: storing a file sent with "#", answering a request
// with "+" (files, message pickups and stored pictures). Every file lives in
// the shared folder. Names with "/", "\" or control characters are refused, and
// so is the drop file Data.txt; only regular files are read or written there,
// never through a link, so no message from the air reaches outside it.

#include <string_view>

namespace verevav {

struct SelcallStation;

// r starts at the "[" of "[name]content".
void fileReceipt(SelcallStation& station, std::string_view r);
// r is what follows the "+": "[name]", or nothing for the requester's own pickup file.
void fileRequest(SelcallStation& station, std::string_view r);

}  // namespace verevav
