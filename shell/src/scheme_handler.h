#pragma once
// The app protocol inside the web view: every request for the app's scheme is answered from the
// asset table, never from the network or the file system.
#include <webkit2/webkit2.h>

#include "asset_table.h"

namespace vantor {

// Registers the scheme on the context and marks it secure (the page is a secure context) and
// CORS-enabled. The table must outlive the context.
void registerAppProtocol(WebKitWebContext* context, const AssetTable& table);

}  // namespace vantor
