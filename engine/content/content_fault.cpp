/*
 * Collects faults in the order they were first reported and drops exact repeats by means of a set
 * of keys. Every way of adding ends in the same function, which keeps list and set in step.
 */
#include "engine/content/content_fault.h"

#include "engine/log/log.h"

namespace engine {

void ContentFaults::add(ContentFault fault) {
    // The parts with their lengths, so no two different faults share a key.
    std::string key = std::to_string(fault.file.size()) + ':' + fault.file +
                      std::to_string(fault.path.size()) + ':' + fault.path + fault.message;
    if (seen_.insert(std::move(key)).second) {
        faults_.push_back(std::move(fault));
    }
}

void ContentFaults::add(std::string file, std::string path, std::string message) {
    add(ContentFault{std::move(file), std::move(path), std::move(message)});
}

void ContentFaults::append(const std::vector<ContentFault>& faults) {
    for (const ContentFault& fault : faults) {
        add(fault);
    }
}

void ContentFaults::clear() {
    faults_.clear();
    // Keys left behind would make later reports of the same faults vanish.
    seen_.clear();
}

void ContentFaults::log() const {
    for (const ContentFault& fault : faults_) {
        log::error(fault.text());
    }
}

}  // namespace engine
