#pragma once

namespace tivora {

// Starts the client: checks the configuration, builds the services and opens the window.
// Returns the process's exit code.
int runApplication(int argc, char *argv[]);

} // namespace tivora
