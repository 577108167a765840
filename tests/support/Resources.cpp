/*
 * Connects the two loaders to one in-memory reader and takes a handler through its preparation.
 */
#include "Resources.h"

#include "vq/Handler.h"

namespace VqTest {

// Members are built in declaration order, so reader must stay before textures, and textures before
// models.
Resources::Resources(std::map<std::string, std::string> files)
    : reader(std::move(files)), textures(&reader), models(&textures, &reader)
{
}

void Resources::Prepare(Vq::Handler& handler)
{
    handler.SetResources(&reader, &textures, &models);
    handler.CacheData();
    handler.LoadData();
    handler.Reset();
}

} // namespace VqTest
