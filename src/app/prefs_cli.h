// `clawhatch prefs …`: reads and edits the save file from the command line.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// args are the words after "prefs"; "--data-dir DIR" before the command
// overrides dataDir. The store is DIR/prefs.sqlite.
// Exit status: 0 done, 1 the store could not be read or written, 2 bad command line.
int runPrefsCli(const std::vector<std::string>& args, const std::string& dataDir, std::ostream& out,
                std::ostream& err);

}  // namespace app
