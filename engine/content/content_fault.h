// Faults found in content files: which file, where in it, what is wrong.
//
// Every fault names the file (relative to content/), the JSON path of the offending value
// ("$" for the whole file, "$.objects[0].components[1].fields.speed" for one field) and
// a message a level designer can act on. Loading collects all the faults of a file before
// it answers, so one run reports everything at once.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

struct ContentFault {
    std::string file;
    std::string path;
    std::string message;

    // "file: json-path: message", the form the log and the content check print.
    std::string text() const { return file + ": " + path + ": " + message; }
    bool operator==(const ContentFault&) const = default;
};

class ContentFaults {
public:
    // Adds a fault; the same fault reported twice (a broken asset used in two places) is
    // kept once. Linear in the faults, however many a file has.
    void add(ContentFault fault);
    void add(std::string file, std::string path, std::string message);
    void append(const std::vector<ContentFault>& faults);

    bool empty() const { return faults_.empty(); }
    std::size_t size() const { return faults_.size(); }
    const std::vector<ContentFault>& list() const { return faults_; }
    std::vector<ContentFault>::const_iterator begin() const { return faults_.begin(); }
    std::vector<ContentFault>::const_iterator end() const { return faults_.end(); }
    void clear();

    // Writes every fault to the log as an error line.
    void log() const;

private:
    std::vector<ContentFault> faults_;
    std::unordered_set<std::string> seen_;  // the text of each fault in faults_
};

}  // namespace engine
