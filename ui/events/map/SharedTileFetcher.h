#pragma once

namespace tivora {

class TileFetcher;

// The one tile loader of the application, so every map shares its caches. Built on first use
// from the running configuration; its disk cache lives in the application's cache folder.
TileFetcher *sharedTileFetcher();

} // namespace tivora
