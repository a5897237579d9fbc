/*
 * Builds an entry from column values, packing its five strings into a block of its own.
 */
#include "Models/HospitalEntry.h"

// The texts must stand in EntryTexts::Field order; their temporary byte arrays last until copied.
HospitalEntry::HospitalEntry(const Fields& fields)
    : id(fields.id)
    , phone(fields.phone)
    , latitude(fields.latitude)
    , longitude(fields.longitude)
    , pharmacy(fields.pharmacy)
    , ambulance(fields.ambulance)
    , beds(fields.beds)
    , opt(fields.opt)
    , rating(fields.rating)
    , texts({fields.name.toUtf8(), fields.address.toUtf8(), fields.website.toUtf8(),
          fields.imgUrl.toUtf8(), fields.dept.toUtf8()})
{
}
