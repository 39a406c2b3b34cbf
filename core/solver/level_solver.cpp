#include "core/solver/level_solver.h"

#include "core/solver/candidate_paths.h"
#include "core/solver/level_trial.h"
#include "engine/scene/runtime.h"
#include "engine/time/random.h"

#include <fmt/format.h>

#include <optional>

namespace stravo::core {
namespace {

// Frames a winning script runs after its last shot settles: the referee reports the outcome
// one second of game time after the deciding death, which the slow motion at the last kill
// stretches to about 1.45 s of real time (87 frames; see last_kill_slow_motion.h).
constexpr std::size_t kReportFrames = 105;

// A runtime with a level in it, and the trial that plays it.
struct Session {
    std::unique_ptr<engine::Runtime> runtime;
    LevelTrial trial;
};

// A fresh session of `level` with the start tap and `shots` played.
engine::Result<Session> replayed(const RuntimeFactory& makeRuntime, std::string_view level,
                                 const std::vector<LevelProof::Shot>& shots) {
    std::unique_ptr<engine::Runtime> runtime = makeRuntime();
    engine::Result<LevelTrial> trial = LevelTrial::begin(*runtime, level);
    if (!trial) {
        return trial.failure();
    }
    if (const auto tapped = trial->replay(LevelTrial::openingScript(trial->screenSize()), 0);
        !tapped) {
        return tapped.failure();
    }
    for (const LevelProof::Shot& shot : shots) {
        if (const auto played = trial->replay(shot.drag, shot.wait); !played) {
            return played.failure();
        }
    }
    return Session{std::move(runtime), std::move(*trial)};
}

// Whether the proof's script, played whole on a fresh runtime, wins the level.
engine::Result<bool> scriptWins(const RuntimeFactory& makeRuntime, const LevelProof& proof) {
    std::unique_ptr<engine::Runtime> runtime = makeRuntime();
    engine::Result<LevelTrial> trial = LevelTrial::begin(*runtime, proof.level);
    if (!trial) {
        return trial.failure();
    }
    if (const auto played = trial->replay(proof.script(), 0); !played) {
        return played.failure();
    }
    return trial->outcome() == LevelOutcome::Won;
}

// How a candidate shot played.
struct Played {
    Session session;
    LevelProof::Shot shot;
    LevelOutcome outcome;
    int gain;  // enemy health it took
};

class Search {
public:
    Search(const RuntimeFactory& makeRuntime, std::string_view level, const SolverOptions& options,
           LevelProof& proof)
        : makeRuntime_(makeRuntime),
          level_(level),
          options_(options),
          proof_(proof),
          random_(options.seed) {}

    // Plays shots until the level is won or no shot can be chosen; the reason in the proof.
    engine::Status run(Session current) {
        for (;;) {
            const int bullets = current.trial.bulletsLeft();
            const int health = current.trial.enemyHealthLeft();
            if (bullets <= 0) {
                proof_.reason =
                    fmt::format("the magazine of {} bullets ran out with {} hit(s) still to land",
                                proof_.magazine, health);
                return {};
            }
            engine::Result<std::optional<Played>> chosen = chooseShot(current, bullets, health);
            if (!chosen) {
                return chosen.failure();
            }
            if (!*chosen) {
                return {};  // the reason is set
            }
            Played& played = **chosen;
            proof_.shots.push_back(played.shot);
            if (played.outcome == LevelOutcome::Won) {
                return {};
            }
            current = std::move(played.session);
        }
    }

private:
    // The shot to keep from the level as `current` shows it; none (with the reason set) when
    // no candidate hurt an enemy or the budget ran out first.
    engine::Result<std::optional<Played>> chooseShot(const Session& current, int bullets,
                                                     int health) {
        const int needed = (health + bullets - 1) / bullets;
        const LevelLayout layout = current.trial.layout();
        const std::vector<PlanePath> paths =
            options_.straightOnly ? straightPaths(layout)
                                  : candidatePaths(layout, random_, options_.candidatesPerShot);
        std::optional<Played> best;
        for (const PlanePath& path : paths) {
            if (proof_.tried >= options_.candidatesPerLevel) {
                if (best) {
                    break;  // keep what this shot found; the budget stops the next one
                }
                proof_.reason = fmt::format("no win within the budget of {} candidate paths",
                                            options_.candidatesPerLevel);
                return std::optional<Played>();
            }
            engine::Result<Played> played = playCandidate(current.trial.dragScript(path), health);
            if (!played) {
                return played.failure();
            }
            ++proof_.tried;
            if (played->outcome == LevelOutcome::Lost || played->gain <= 0) {
                continue;
            }
            ++proof_.good;
            const bool enough = played->outcome == LevelOutcome::Won || played->gain >= needed;
            if (!best || played->gain > best->gain || enough) {
                best = std::move(*played);
            }
            if (enough) {
                break;
            }
        }
        if (!best) {
            proof_.reason = fmt::format(
                "none of the {} candidate paths for shot {} hurt an enemy without harming a "
                "hostage",
                paths.size(), proof_.shots.size() + 1);
        }
        return best;
    }

    engine::Result<Played> playCandidate(std::string drag, int healthBefore) {
        engine::Result<Session> session = replayed(makeRuntime_, level_, proof_.shots);
        if (!session) {
            return session.failure();
        }
        const engine::Result<std::size_t> waited = session->trial.playShot(drag);
        if (!waited) {
            return waited.failure();
        }
        const LevelOutcome outcome = session->trial.outcome();
        const int gain = healthBefore - session->trial.enemyHealthLeft();
        return Played{std::move(*session), {std::move(drag), *waited}, outcome, gain};
    }

    const RuntimeFactory& makeRuntime_;
    std::string_view level_;
    const SolverOptions& options_;
    LevelProof& proof_;
    engine::Random random_;
};

}  // namespace

std::string LevelProof::script() const {
    std::string text = fmt::format(
        "# Wins the level {} at {}x{}: the start tap, then {} shot(s). Found by stravo "
        "--check-levels.\n",
        level, screen.x, screen.y, shots.size());
    text += LevelTrial::openingScript(screen);
    for (std::size_t k = 0; k < shots.size(); ++k) {
        const std::size_t wait = shots[k].wait + (k + 1 == shots.size() ? kReportFrames : 0);
        text += shots[k].drag + (wait > 0 ? fmt::format("wait {}\n", wait) : "");
    }
    return text;
}

engine::Result<LevelProof> proveLevel(const RuntimeFactory& makeRuntime, std::string_view level,
                                      const SolverOptions& options) {
    LevelProof proof;
    proof.level = std::string(level);
    engine::Result<Session> start = replayed(makeRuntime, level, {});
    if (!start) {
        return start.failure();
    }
    const LevelTrial& trial = start->trial;
    proof.magazine = trial.bulletsLeft();
    proof.screen = trial.screenSize();
    proof.teachesCurve = trial.teachesCurve();
    if (!trial.hasReferee()) {
        proof.reason = "it has no referee (LevelStateObserver), so nothing ever decides a win";
        return proof;
    }
    if (trial.enemyCount() == 0) {
        proof.reason = "it has no enemy, and a level without enemies is never won";
        return proof;
    }
    Search search(makeRuntime, level, options, proof);
    if (const engine::Status searched = search.run(std::move(*start)); !searched) {
        return searched.failure();
    }
    if (!proof.reason.empty()) {
        return proof;
    }
    const engine::Result<bool> confirmed = scriptWins(makeRuntime, proof);
    if (!confirmed) {
        return confirmed.failure();
    }
    proof.won = *confirmed;
    if (!proof.won) {
        proof.reason = "the winning shots, played again as one touch script, did not win";
    }
    return proof;
}

}  // namespace stravo::core
