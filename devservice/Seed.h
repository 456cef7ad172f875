#pragma once

#include <string>

namespace daxo::devservice {

class Auth;
class Store;

// Loads users with their projects, contacts, companies and rules, and the
// update feed entry, from a JSON file. Loading the same file again updates
// what it names and keeps everything else (blocks, devices, tokens, rules the
// user made or deleted later are left alone: a seeded rule is only added once).
// Throws std::runtime_error naming the first problem.
void loadSeed(Store& store, Auth& auth, const std::string& path);

} // namespace daxo::devservice
