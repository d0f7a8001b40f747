// Greeting folders made to hurt the player, each with what the player can still show of it.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Where a hostile greeting is laid out: its own folder and a folder outside it that holds a
// good song and a good script the greeting's links lead to.
struct HostileFolders
{
    std::string greeting;
    std::string outside;

    std::string in(const std::string& name) const { return greeting + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const;
    void script(const std::string& setup, const std::string& strings) const;
    void song(const std::string& name) const;
    void link(const std::string& name, const std::string& target) const;
    void fifo(const std::string& name) const;
    // `name` as a file of `size` bytes of which only the end is written: the rest is a hole,
    // which takes no room on the disk.
    void sparse(const std::string& name, long long size, const std::string& end) const;
};

struct HostileGreeting
{
    std::string name;
    std::function<void(const HostileFolders&)> make;
    // What start-up makes of it.
    int lines = 2;
    bool playing = false;
    bool missingScript = false;
    int reports = 0;
    // Tried in the real program under X too (one of each kind: those take seconds each).
    bool inTheProgram = false;

    friend void PrintTo(const HostileGreeting& greeting, std::ostream* out)
    {
        *out << greeting.name;
    }
};

// The settings of a greeting around the one being tried, as the body of `setup`.
std::string hostileSetup(const std::string& song = "song.ogg", const std::string& timer = "1500",
                         const std::string& fontSize = "14", const std::string& color = "clLime");
// A script of `size` bytes with a good one at its end, the rest NUL bytes that take no room.
void sparseScript(const HostileFolders& folders, long long size);
// Two short lines as the body of `strings`.
std::string twoLines();
// Fills the outside folder with a good song and a good script.
void makeOutside(const HostileFolders& folders);

const std::vector<HostileGreeting>& hostileGreetings();
// Those of them tried in the real program too.
std::vector<HostileGreeting> hostileGreetingsForTheProgram();
