/*
 * Starts a child with posix_spawn, waits for it to end and reads back what it wrote. Its output
 * goes to two files in the scratch folder instead of pipes, so a child that prints a lot can't
 * stall on a full pipe while the parent waits. Both files are truncated on each run, so runs that
 * overlap need separate scratch folders.
 */
#pragma once
// Runs a program with arguments (no shell) and extra environment, collecting its exit status and output.

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace Engine::Test
{

struct CProcessResult
{
    // Stays -1 when the program can't be started or is ended by a signal; a normal exit gives 0 to
    // 255.
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ReadFileText(const std::string& iPath)
{
    std::ifstream file(iPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// iEnvironment entries are "NAME=value" and come before the inherited ones. iScratch is a folder for the
// captured output.
inline CProcessResult RunProcess(const std::vector<std::string>& iArguments,
                                 const std::vector<std::string>& iEnvironment, const std::string& iScratch)
{
    CProcessResult result;
    const std::string outPath = iScratch + "/stdout.txt";
    const std::string errPath = iScratch + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<char*> argv;
    // The pointers refer to the caller's strings. The list can't be empty, and its first item must
    // be a path, because posix_spawn doesn't search PATH.
    for (const std::string& argument : iArguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> names;
    std::vector<char*> envp;
    for (const std::string& entry : iEnvironment)
    {
        envp.push_back(const_cast<char*>(entry.c_str()));
        // The '=' stays in the name, so an entry for HOME replaces "HOME=" but not "HOMEDIR=".
        names.push_back(entry.substr(0, entry.find('=') + 1));
    }
    for (char** entry = environ; *entry; ++entry)
    {
        bool replaced = false;
        for (const std::string& name : names)
            replaced = replaced || std::string(*entry).rfind(name, 0) == 0;
        if (!replaced)
            envp.push_back(*entry);
    }
    envp.push_back(nullptr);

    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0)
    {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            result.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadFileText(outPath);
    result.err = ReadFileText(errPath);
    return result;
}

} // namespace Engine::Test
