// The entry numbers of the localised texts (the line numbers of every
// resource in assets/text). The same number is the same text in every
// language; scene labels name these numbers in their LocalizeController.
// Numbers 0, 2..13 and 24..28 are asked for by the code itself; the others
// are for the labels of the screens.
#pragma once

namespace pasture::text_id {

// --- asked for by the code -------------------------------------------------
/// The language's own name, in its own script (options).
inline constexpr int kLanguageName = 0;
/// Stage names: kStageNameFirst + stage index (0..11).
inline constexpr int kStageNameFirst = 2;
/// Graphics-level names: kGraphicLevelNameFirst + level (0 richest .. 4).
inline constexpr int kGraphicLevelNameFirst = 24;

constexpr int StageName(int _stageIndex) { return kStageNameFirst + _stageIndex; }
constexpr int GraphicLevelName(int _level) { return kGraphicLevelNameFirst + _level; }

// --- loading screen --------------------------------------------------------
inline constexpr int kLoading = 1;  ///< "Loading…"

// --- title -----------------------------------------------------------------
inline constexpr int kTitleTouchPrompt = 14;  ///< the prompt after the fade-in
inline constexpr int kTitleStartPrompt = 15;  ///< the prompt that leaves the title

// --- main menu and stage information ---------------------------------------
inline constexpr int kMenuOptions = 16;        ///< options button and options heading
inline constexpr int kMenuPrivacyPolicy = 17;  ///< privacy-policy button
inline constexpr int kStage = 18;              ///< "Stage", before a stage number
inline constexpr int kBestScore = 19;          ///< best count of a stage
inline constexpr int kForClear = 20;           ///< sheep needed to clear
inline constexpr int kForPerfect = 21;         ///< sheep needed for a perfect
inline constexpr int kLocked = 22;             ///< a locked stage panel
inline constexpr int kTapAgainToStart = 23;    ///< hint under a selected panel
inline constexpr int kSwipeForMore = 29;       ///< page-scroll hint
inline constexpr int kBadgeNew = 30;
inline constexpr int kBadgeClear = 31;
inline constexpr int kBadgePerfect = 32;

// --- options ---------------------------------------------------------------
inline constexpr int kOptionsGraphics = 33;
inline constexpr int kOptionsLanguage = 34;
inline constexpr int kOptionsSoundEffects = 35;
inline constexpr int kOptionsMusic = 36;
inline constexpr int kOptionsClose = 37;

// --- pause and in-stage counter --------------------------------------------
inline constexpr int kPaused = 38;
inline constexpr int kResume = 39;
inline constexpr int kRestart = 40;   ///< pause and results
inline constexpr int kMainMenu = 41;  ///< pause and results
inline constexpr int kSheep = 42;     ///< the flock count (in stage, pause)

// --- results ---------------------------------------------------------------
inline constexpr int kResults = 43;
inline constexpr int kStageClear = 44;
inline constexpr int kSheepHome = 45;  ///< the counted figure's caption
inline constexpr int kPerfect = 46;    ///< the perfect mark
inline constexpr int kNewRecord = 47;  ///< the new-record mark

// --- tutorial: one panel per step ------------------------------------------
inline constexpr int kTutorialFirst = 48;  ///< + step number 0..5
inline constexpr int kTutorialOk = 54;     ///< the closing step's button

// --- main menu, added later ---------------------------------------------------
/// The message when a stage that is not part of the game yet is asked for.
inline constexpr int kStageNotReady = 55;
/// Shown where the stage information goes while no stage is chosen.
inline constexpr int kChooseStage = 56;

/// Entries in every resource.
inline constexpr int kCount = 57;

}  // namespace pasture::text_id
