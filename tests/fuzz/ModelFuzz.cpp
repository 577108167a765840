// MilkShape 3D: the bytes read as a model, its material textures resolved through a texture
// loader over a small file source, then drawn.
#include "FuzzReader.h"
#include "FuzzTarget.h"

#include "vq/Exception.h"
#include "vq/io/TextureLoader.h"
#include "vq/io/loaders/Model.h"

VQ_FUZZ_TARGET
{
    auto file = VqFuzz::InputFile(data, size);
    VqFuzz::FuzzReader reader;
    Vq::TextureLoader textures(&reader);
    try {
        Vq::Model model;
        model.Load("models/fuzz.ms3d", file.get());
        model.MakeGL(&textures);
        model.Draw();
    } catch (const Vq::Exception&) {
    }
    return 0;
}
