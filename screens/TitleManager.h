// The title scene's own logic: it turns the sky, measures the device's frame
// rate while the title is up and, the first time the game runs, turns that
// rate into the graphics level every later scene starts with. When the
// player taps, or the shepherd reaches the end of his walk, it snaps the
// walking scene to its final arrangement so that the title menu can follow.
#pragma once

#include "camera/CameraControllObject.h"
#include "common/Vec.h"
#include "platform/scene/Component.h"
#include "platform/render/Material.h"
#include "platform/scene/Ref.h"
#include "platform/scene/RunReport.h"

#include <array>
#include <string>
#include <vector>

namespace pasture {

class TitleManager : public Component, public RunReporter {
  PASTURE_COMPONENT(TitleManager)

 public:
  /// Where the walking scene ends: the place of each entry of the flock's
  /// list, by index. The title holds no more actors than this.
  static constexpr int kFinalPositionCount = 8;
  static const std::array<Vec3, kFinalPositionCount> kFinalPositions;
  /// Where every dog waits at the end, and the way it looks (towards the flock).
  static constexpr Vec3 kFinalDogPosition{8.26975f, 0.37889f, -8.542751f};
  static constexpr Vec3 kFinalDogFacing{-1.0f, 0.0f, 1.0f};
  /// The float property of the sky material that turns it. [Units: degrees]
  static constexpr const char* kSkyRotationProperty = "_Rotation";

  /// Frames counted while measuring.
  int framecount = 0;
  /// Seconds counted while measuring: the sum of the frames' durations. [Units: s]
  float elapsedTime = 0.0f;
  /// The shortest measurement before the title accepts a touch. [Units: s]
  float elapseThreashold = 10.0f;
  /// The sky material asset (assets/materials/NAME.json) whose "_Rotation"
  /// this turns: the one the scene's RenderSettings draws. Empty: no sky.
  std::string skyBox;
  /// The sky's angle, kept in 0..360. [Units: degrees]
  float rotateSky = 0.0f;
  /// [Units: degrees/s]
  float rotateSpeed = 1.0f;
  /// A graphics level was measured in an earlier run (from the save record).
  bool measuredLevel = false;
  /// The shot the camera cuts to when the walk ends; may be none.
  Ref<CameraControllObject> cameraControllObject;
  /// Switched off when the walk ends.
  std::vector<ObjectRef> deleteObject;
  /// Frames are being counted; on from the scene's first frame.
  bool measuring = true;
  /// The shepherd has reached the end of his walk.
  bool endToWalk = false;
  /// The scene's title manager; set when it wakes.
  static inline TitleManager* Instance = nullptr;
  /// The final places of the flock's list, filled by ForceToGoTitleEnd.
  std::vector<Vec3> positions;

  /// The graphics level for an average frame rate: strictly above 45 frames
  /// a second 0, above 25 1, above 12 2, above 7 3, else 4.
  static int GraphicLevelFor(float _framesPerSecond);

  void StartMeasuring();
  /// More than the threshold has been measured (strictly).
  bool HasEnoughMeasuringTime() const;
  /// Stops counting; stores the level unless one was measured before.
  void StopMeasuring();
  /// Turns the measurement into the graphics level and saves it, with
  /// measuredLevel, in the save file; one line goes to the log. Nothing
  /// without a save-data manager or before any time was measured.
  void SetGraphicLevel();
  /// Snaps the walking scene to its end: the objects of deleteObject off,
  /// the flock placed and stopped, the title music's closing phrase, the
  /// final shot, the dogs at their place beside the flock.
  void ForceToGoTitleEnd();

  TitleManager() = default;
  ~TitleManager() override;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void OnLoaded() override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void Report(Json& summary) const override;

 private:
  void ResolveSky();
  MaterialPtr sky_;
  std::string skyName_;
  bool skyResolved_ = false;
};

}  // namespace pasture
