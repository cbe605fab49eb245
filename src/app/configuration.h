// Start-up configuration: finds the BBS system directory and the node
// number, locates the configuration file and reads CONFIG and CONSTANT into
// g_config. Its stops write plain lines before any screen is drawn.
#pragma once
#include <cstdint>
#include <string>

// The node number rule: low 8 bits; invalid or 0 gives 1; above 250 gives 250.
// Returns false (and leaves node alone) for an empty text.
bool ConvertNodeNumber(const std::string& text, uint8_t& node);
std::string LocateConfigFile(const std::string& baseName);
void InitConfiguration();
