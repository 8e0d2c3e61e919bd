#pragma once

#include <functional>
#include <span>

// WM_COMMAND dispatch: one table per form from command ids (of its menu
// items, accelerators and controls) to its handlers.
struct CommandEntry {
    int id;
    std::function<void()> handler;
};

// Runs the handler of the id; false when the table has none.
inline bool DispatchCommand(std::span<const CommandEntry> table, int id)
{
    for (const CommandEntry& entry : table) {
        if (entry.id == id) {
            entry.handler();
            return true;
        }
    }
    return false;
}
