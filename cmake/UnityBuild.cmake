# Unity builds: each target compiles its sources in batches, each batch one file that includes them all. The
# headers (GoogleTest, the standard library, GL, SDL, Boost) and the inline code they bring are then parsed,
# instrumented and compiled once per batch instead of once per file, which roughly halves the libraries' compile
# time and quarters the tests'. -DCMAKE_UNITY_BUILD=OFF builds file by file.
#
# Files of one target share one translation unit there, so two files may not both define a file-local name
# (in an unnamed namespace or `static`) with the same name, nor leave a `using namespace` at file scope for
# the files after them. Such a clash is a compile error ("redefinition of", "is ambiguous"): give the helper a
# name of its own, or move the shared one into a header, or, where neither fits, list the file below to
# compile it alone. Same-named file-local functions with different parameters do not clash loudly, they
# overload: give them names of their own too.
if(NOT DEFINED CMAKE_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
endif()
if(NOT DEFINED CMAKE_UNITY_BUILD_BATCH_SIZE)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
endif()
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # A test fixture in an unnamed namespace is one of a file that the batch includes, not of the batch's own.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()

get_filename_component(varlo_source_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
# Files compiled alone, relative to the source root.
set(varlo_compiled_alone
  apps/visualizer/gui/WOImGuiVuGS.cpp
  apps/visualizer/lab/FenwaveLibrary.cpp
  apps/visualizer/lab/GridEdgeWeld.cpp
  apps/visualizer/lab/LabDeckFile.cpp
  apps/visualizer/lab/LabScenarioTest.cpp
  apps/visualizer/messages/CatalogWireTest.cpp
  apps/visualizer/messages/NetMsgCatalogTest.cpp
  apps/visualizer/scene/MGLTrackingRibbon.cpp
  apps/visualizer/scene/MGLTrackingRibbonTest.cpp
  apps/visualizer/scene/WOAntennaLocTest.cpp
  apps/visualizer/scene/WOAntennaVORTest.cpp
  apps/visualizer/view/GLViewVuTovk.cpp
  apps/visualizer/view/GLViewVuTovkGlideSlopeTest.cpp
  apps/visualizer/view/GLViewVuTovkHandlersTest.cpp
  apps/visualizer/view/GLViewVuTovkLabTest.cpp
  apps/visualizer/view/GLViewVuTovkNavigationTest.cpp
  apps/visualizer/view/GLViewVuTovkRaysTest.cpp
  apps/visualizer/view/GLViewVuTovkScatterersTest.cpp
  apps/visualizer/view/VarloProcessTest.cpp
  dlls/Fenwave/src/post/ReceiverTest.cpp
  dlls/Fenwave/src/post/ReferenceVariableTest.cpp
  dlls/Fenwave/src/post/TraceComputerTest.cpp
  dlls/Fenwave/src/scatter/PlateScatteringTest.cpp
  dlls/Torvane/src/driver/SimulationDriver.cpp
  dlls/Torvane/src/input/VorModelInput.cpp
  dlls/Torvane/src/physics/AntennaSystemTest.cpp
  dlls/Torvane/src/physics/PolynomialRootsTest.cpp
  dlls/Torvane/src/physics/RimDiffractionTest.cpp
  dlls/Torvane/src/physics/VorReceiver.cpp
  dlls/Torvane/src/physics/VorReceiverTest.cpp
  dlls/Torvane/src/scatter/CylinderScatterer.cpp
  dlls/Torvane/src/scatter/PlateScattererTest.cpp
  dlls/Torvane/src/scatter/ScattererFactoryTest.cpp
  dlls/Torvane/src/scatter/WireScattererTest.cpp
  engine/src/kelm/camera/CameraChaseActorSmoothWGS84.cpp
  engine/src/kelm/camera/CameraStandardEZNavTest.cpp
  engine/src/kelm/camera/KelmMotionDataCameraParabolicMotion3PhaseSLERPnCIRCLE.cpp
  engine/src/kelm/core/GLViewTest.cpp
  engine/src/kelm/core/ManagerEnvironmentConfiguration.cpp
  engine/src/kelm/gl/GLSLShaderDataShared.cpp
  engine/src/kelm/gl/KelmFrameBufferObject.cpp
  engine/src/kelm/gl/KelmGLRendererBase.cpp
  engine/src/kelm/gl/KelmGLRendererPickingTest.cpp
  engine/src/kelm/gl/KelmGLRendererTest.cpp
  engine/src/kelm/gl/ManagerOpenGLState.cpp
  engine/src/kelm/gl/ManagerShaderTest.cpp
  engine/src/kelm/gl/ManagerTex.cpp
  engine/src/kelm/gl/ManagerTexTest.cpp
  engine/src/kelm/gl/Tex.cpp
  engine/src/kelm/gui/TextureFontTest.cpp
  engine/src/kelm/gui/WOFTGLStringTest.cpp
  engine/src/kelm/gui/WOImGuiAbstract.cpp
  engine/src/kelm/math/KelmGeometryIntersectionTest.cpp
  engine/src/kelm/math/Mat4TTest.cpp
  engine/src/kelm/math/QuatTTest.cpp
  engine/src/kelm/math/VectorT.cpp
  engine/src/kelm/math/VectorTTest.cpp
  engine/src/kelm/model/BoundingBoxTest.cpp
  engine/src/kelm/model/IndexedGeometryDisc.cpp
  engine/src/kelm/model/IndexedGeometrySphere.cpp
  engine/src/kelm/model/IndexedGeometryTest.cpp
  engine/src/kelm/model/MGLAxesTest.cpp
  engine/src/kelm/model/MGLLightWaveTest.cpp
  engine/src/kelm/model/MGLQuad.cpp
  engine/src/kelm/model/MGLQuadTest.cpp
  engine/src/kelm/model/MGLShapesViewTest.cpp
  engine/src/kelm/model/ManagerModelMultiplicity.cpp
  engine/src/kelm/model/ManagerModelMultiplicityTest.cpp
  engine/src/kelm/model/Model.cpp
  engine/src/kelm/model/ModelDataSharedIDTest.cpp
  engine/src/kelm/model/ModelDataSharedTest.cpp
  engine/src/kelm/model/ModelMeshDataShared.cpp
  engine/src/kelm/model/ModelMeshDataSharedTest.cpp
  engine/src/kelm/model/ModelMeshRenderDataGenerator.cpp
  engine/src/kelm/model/ModelMeshRenderDataGeneratorTest.cpp
  engine/src/kelm/model/ModelMeshSkin.cpp
  engine/src/kelm/model/ModelMeshSkinTest.cpp
  engine/src/kelm/model/ModelMeshTest.cpp
  engine/src/kelm/model/ModelOctreeOfVerticesTest.cpp
  engine/src/kelm/model/ModelParserAssimpImpl.cpp
  engine/src/kelm/model/ModelParserAssimpTest.cpp
  engine/src/kelm/model/ModelParserOBJTest.cpp
  engine/src/kelm/model/ModelParserTest.cpp
  engine/src/kelm/model/ModelParserVRML.cpp
  engine/src/kelm/model/ModelParserVRMLShapeTest.cpp
  engine/src/kelm/model/ModelParserVRMLTest.cpp
  engine/src/kelm/model/ModelTest.cpp
  engine/src/kelm/model/TextureVertex.cpp
  engine/src/kelm/net/NetMessengerServerTest.cpp
  engine/src/kelm/net/NetMsgCreateWOTest.cpp
  engine/src/kelm/scene/WOGJointTest.cpp
  engine/src/kelm/scene/WOLight.cpp
)

# Marks the listed files in every directory of this project, so that any target that compiles one
# compiles it alone (a source file's properties belong to the directory of the target that uses it).
function(varlo_mark_compiled_alone)
  set(directories ${CMAKE_SOURCE_DIR})
  set(pending ${CMAKE_SOURCE_DIR})
  while(pending)
    list(POP_FRONT pending dir)
    get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND directories ${subdirectories})
    list(APPEND pending ${subdirectories})
  endwhile()
  list(TRANSFORM varlo_compiled_alone PREPEND ${varlo_source_root}/ OUTPUT_VARIABLE files)
  if(files)
    set_source_files_properties(${files} DIRECTORY ${directories} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()
