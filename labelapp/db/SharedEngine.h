#pragma once
// The embedded engine in shared mode. By default the engine that the client
// library loads into a program holds a database file for that program alone,
// so the label window and tagpress-batch of one workstation could not both
// open barcode.txt's file ("Database already opened with engine instance,
// incompatible with current"). In SuperClassic mode engines of several
// programs share the file through the lock files in FIREBIRD_LOCK.
//
// The mode is a setting of the client's firebird.conf, read from the folder
// that the FIREBIRD variable names. Unless FIREBIRD is set already (then its
// firebird.conf decides), a private folder of this process stands in for
// the installation's one: a firebird.conf that sets ServerMode and includes
// the installation's, and links to everything else of it (messages,
// character sets, plugins, databases.conf). Removed when the program ends.
//
// A file on a network share is left to the default mode: the lock files of
// two machines know nothing of each other, so engines of two workstations
// sharing it would both write its header and corrupt it. The engine then
// keeps the file to itself, and the second workstation is told to use a
// Firebird server.
#include <string>
#include <string_view>

namespace labelapp {

// Before the first call into the client library, with the first database
// to open; later calls do nothing. Without the installation's Firebird
// folder, nothing is changed.
void shareEmbeddedDatabases(std::string_view firstDatabase);

// What to do when another engine holds the file.
[[nodiscard]] std::string sharingAdvice();

} // namespace labelapp
